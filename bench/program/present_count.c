// Counts the program's presents for the scripts beside it: preloaded, it passes every
// SDL_RenderPresent on to SDL and adds one to the first 64-bit word of the file that
// SN_PRESENT_COUNT_FILE names (16 bytes, mapped shared so a script can read it at any time); the
// second word receives the wall-clock time of the first present, in nanoseconds, and a third word,
// when the file has one (24 bytes), that of the latest present. With 56 bytes, the fourth word
// receives the time SDL_PollEvent handed the program its latest mouse press, the fifth the number of
// presents until then, and the sixth and seventh the times of the two presents after it.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static volatile uint64_t* counter;
static int hasLatest, hasPress;

static void Map(void) {
  const char* path = getenv("SN_PRESENT_COUNT_FILE");
  if (!path) return;
  int fd = open(path, O_RDWR);
  if (fd < 0) return;
  struct stat st;
  hasLatest = fstat(fd, &st) == 0 && st.st_size >= (off_t)(3 * sizeof(uint64_t));
  hasPress = hasLatest && st.st_size >= (off_t)(7 * sizeof(uint64_t));
  void* p = mmap(NULL, (hasPress ? 7 : hasLatest ? 3 : 2) * sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED,
                 fd, 0);
  close(fd);
  if (p != MAP_FAILED) counter = p;
}

static uint64_t Now(void) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return (uint64_t)now.tv_sec * 1000000000u + (uint64_t)now.tv_nsec;
}

int SDL_PollEvent(void* event) {
  static int (*real)(void*);
  if (!real) {
    real = (int (*)(void*))dlsym(RTLD_NEXT, "SDL_PollEvent");
    if (!counter) Map();
  }
  int got = real(event);
  enum { kMouseButtonDown = 0x401 };  // SDL_MOUSEBUTTONDOWN, the event's first word
  if (got && event && counter && hasPress && *(const uint32_t*)event == kMouseButtonDown) {
    counter[3] = Now();
    counter[4] = counter[0];
    counter[5] = counter[6] = 0;
  }
  return got;
}

void SDL_RenderPresent(void* renderer) {
  static void (*real)(void*);
  if (!real) {
    real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    if (!counter) Map();
  }
  real(renderer);
  if (!counter) return;
  uint64_t ns = Now();
  if (counter[0] == 0) counter[1] = ns;
  if (hasLatest) counter[2] = ns;
  if (hasPress && counter[3] != 0 && counter[0] - counter[4] < 2) counter[5 + (counter[0] - counter[4])] = ns;
  ++counter[0];
}
