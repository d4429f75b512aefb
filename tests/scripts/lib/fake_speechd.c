/* A stand-in for speech-dispatcher's client library, libspeechd.so.2, for the window's speech
   test: it "speaks" by appending each text as a line to the file named by KESTORA_SPEECH_LOG,
   a cancel as the line "(cancel)" and a sound icon as "(icon NAME)". */
#include <stdio.h>
#include <stdlib.h>

typedef struct Connection {
  FILE* log;
} Connection;

static void Line(Connection* connection, const char* format, const char* text) {
  fprintf(connection->log, format, text);
  fflush(connection->log);
}

Connection* spd_open(const char* client, const char* name, const char* user, int mode) {
  (void)client, (void)name, (void)user, (void)mode;
  const char* path = getenv("KESTORA_SPEECH_LOG");
  FILE* log = path ? fopen(path, "a") : NULL;
  if (!log) return NULL;
  Connection* connection = malloc(sizeof *connection);
  connection->log = log;
  return connection;
}

void spd_close(Connection* connection) {
  fclose(connection->log);
  free(connection);
}

int spd_say(Connection* connection, int priority, const char* text) {
  (void)priority;
  Line(connection, "%s\n", text);
  return 0;
}

int spd_cancel(Connection* connection) {
  Line(connection, "%s\n", "(cancel)");
  return 0;
}

int spd_sound_icon(Connection* connection, int priority, const char* icon) {
  (void)priority;
  Line(connection, "(icon %s)\n", icon);
  return 0;
}
