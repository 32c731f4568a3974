// The one working matrix that every transform node composes into, and the preallocated stack that
// saves and restores it around each group.
#pragma once
#include "scene/matrix4.h"

extern Matrix4 CurrentMatrix;
extern const Matrix4 IdentityMatrix;

// Allocates n entries (start-up uses 128), depth 0. A second call replaces the stack.
void InitMatrixStack(int n);
void FreeMatrixStack();
// Saves the matrix on top of the stack. A push beyond the last entry (or before InitMatrixStack)
// throws an ExceptionHandle instead of writing past the stack.
void PushMatrix(const Matrix4* matrix);
// Restores the matrix saved last. A pop of an empty stack throws an ExceptionHandle.
void PopMatrix(Matrix4* matrix);
int MatrixStackDepth();
int MatrixStackCapacity();

// Pushes on construction and pops on destruction, so an exception thrown below a group leaves the
// stack as it found it.
class MatrixSave {
 public:
  explicit MatrixSave(Matrix4* matrix) : matrix_(matrix) { PushMatrix(matrix); }
  // Never throws: its push succeeded, so there is an entry to take back.
  ~MatrixSave() {
    if (MatrixStackDepth() > 0) PopMatrix(matrix_);
  }
  MatrixSave(const MatrixSave&) = delete;
  MatrixSave& operator=(const MatrixSave&) = delete;

 private:
  Matrix4* matrix_;
};
