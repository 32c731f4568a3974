// The game tests' frame wait and the seam a fixture replaces it through.
#pragma once
#include <cstdint>

#include "base/frame_wait.h"

// Runs instead of the plain frame while set.
extern int32_t (*TestFrame)();
