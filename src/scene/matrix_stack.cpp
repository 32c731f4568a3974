/*
 * Keeps saved copies of a matrix in one preallocated array, with depth as the index of the next
 * free entry. InitMatrixStack must run before the first push.
 */
#include "scene/matrix_stack.h"

#include <memory>

#include "base/error.h"

Matrix4 CurrentMatrix;
const Matrix4 IdentityMatrix;

namespace {
std::unique_ptr<Matrix4[]> entries;
int capacity = 0;
int depth = 0;
}  // namespace

void InitMatrixStack(int n) {
  entries = n > 0 ? std::make_unique<Matrix4[]>(static_cast<size_t>(n)) : nullptr;
  capacity = n > 0 ? n : 0;
  depth = 0;
}

void FreeMatrixStack() {
  entries.reset();
  capacity = 0;
  depth = 0;
}

// Copies the matrix and leaves the caller's unchanged; on overflow the throw comes before depth
// moves.
void PushMatrix(const Matrix4* matrix) {
  if (depth >= capacity) ThrowException("matrix", __LINE__, 0, "PushMatrix: Stack Overflow (%d)", capacity);
  entries[static_cast<size_t>(depth++)] = *matrix;
}

void PopMatrix(Matrix4* matrix) {
  if (depth <= 0) ThrowException("matrix", __LINE__, 0, "PopMatrix: Stack Underflow");
  *matrix = entries[static_cast<size_t>(--depth)];
}

int MatrixStackDepth() { return depth; }
int MatrixStackCapacity() { return capacity; }
