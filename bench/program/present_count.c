// Counts the program's presents for the scripts beside it: preloaded, it passes every
// SDL_RenderPresent on to SDL and adds one to the first 64-bit word of the file that
// SN_PRESENT_COUNT_FILE names (16 bytes, mapped shared so a script can read it at any time); the
// second word receives the wall-clock time of the first present, in nanoseconds.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

static volatile uint64_t* counter;

static void Map(void) {
  const char* path = getenv("SN_PRESENT_COUNT_FILE");
  if (!path) return;
  int fd = open(path, O_RDWR);
  if (fd < 0) return;
  void* p = mmap(NULL, 2 * sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (p != MAP_FAILED) counter = p;
}

void SDL_RenderPresent(void* renderer) {
  static void (*real)(void*);
  if (!real) {
    real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    Map();
  }
  real(renderer);
  if (!counter) return;
  if (counter[0] == 0) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    counter[1] = (uint64_t)now.tv_sec * 1000000000u + (uint64_t)now.tv_nsec;
  }
  ++counter[0];
}
