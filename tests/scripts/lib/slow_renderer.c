/* Preloaded into the window binary: SDL_CreateRenderer takes two seconds longer, as on a loaded
 * machine or a slow OpenGL driver, so that whatever the window does between its creation and
 * its renderer's is in plain view of a test. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <time.h>

typedef struct SDL_Window SDL_Window;
typedef struct SDL_Renderer SDL_Renderer;
typedef SDL_Renderer* (*CreateRenderer)(SDL_Window*, int, unsigned int);

SDL_Renderer* SDL_CreateRenderer(SDL_Window* window, int index, unsigned int flags) {
  const struct timespec seconds = {2, 0};
  nanosleep(&seconds, NULL);
  const CreateRenderer real = (CreateRenderer)dlsym(RTLD_NEXT, "SDL_CreateRenderer");
  return real(window, index, flags);
}
