/* A speech server that has hung, as speech-dispatcher does when it is stuck after a crash: it
 * listens on the Unix socket named by its argument, accepts every connection and never reads or
 * answers. It prints "ready" once clients can connect, and runs until it is killed.
 * Usage: hung_speechd SOCKET_PATH */
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

int main(int argc, char** argv) {
  struct sockaddr_un address = {.sun_family = AF_UNIX};
  if (argc != 2 || strlen(argv[1]) >= sizeof address.sun_path) {
    fprintf(stderr, "usage: %s SOCKET_PATH (shorter than %zu bytes)\n", argv[0],
            sizeof address.sun_path);
    return 2;
  }
  strcpy(address.sun_path, argv[1]);
  const int server = socket(AF_UNIX, SOCK_STREAM, 0);
  if (server < 0 || bind(server, (struct sockaddr*)&address, sizeof address) != 0 ||
      listen(server, 64) != 0) {
    perror(argv[1]);
    return 1;
  }
  printf("ready\n");
  fflush(stdout);
  for (;;) {
    if (accept(server, NULL, NULL) < 0) perror("accept"); /* kept open, never answered */
  }
}
