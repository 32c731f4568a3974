// The reference count shared by archives, byte streams and sound sources: 1 after creation;
// Release destroys the object when the count reaches 0.
#pragma once
#include <cstdint>

class RefCounted {
 public:
  RefCounted() = default;
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;
  virtual ~RefCounted() = default;

  // Answers the new count.
  int32_t AddRef() { return ++count_; }
  // Answers the new count (0 when it was already 0); at 0 the object is deleted.
  int32_t Release() {
    if (count_ == 0) return 0;
    int32_t left = --count_;
    if (left == 0) delete this;
    return left;
  }
  int32_t RefCount() const { return count_; }

 private:
  int32_t count_ = 1;
};
