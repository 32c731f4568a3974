// Counts the program's presents for bench/program/frame_cpu.sh: preloaded, it passes every
// SDL_RenderPresent on to SDL and adds one to the 64-bit counter in the file that
// SN_PRESENT_COUNT_FILE names (8 bytes, mapped shared so the script can read it at any time).
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

static volatile uint64_t* counter;

static void Map(void) {
  const char* path = getenv("SN_PRESENT_COUNT_FILE");
  if (!path) return;
  int fd = open(path, O_RDWR);
  if (fd < 0) return;
  void* p = mmap(NULL, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (p != MAP_FAILED) counter = p;
}

void SDL_RenderPresent(void* renderer) {
  static void (*real)(void*);
  if (!real) {
    real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    Map();
  }
  if (counter) ++*counter;
  real(renderer);
}
