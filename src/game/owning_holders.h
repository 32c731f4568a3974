// Owners of what a screen builds, freed when an exception leaves the screen: a scene node (destroyed),
// a text pane (released through its canvas surface) and an array made with new[].
#pragma once
#include <utility>

#include "scene/node.h"
#include "scene/text_pane.h"

template <typename T, void (*Free)(T*)>
class OwningHolder {
 public:
  OwningHolder() = default;
  explicit OwningHolder(T* held) : held_(held) {}
  OwningHolder(const OwningHolder&) = delete;
  OwningHolder& operator=(const OwningHolder&) = delete;
  OwningHolder(OwningHolder&& other) noexcept : held_(std::exchange(other.held_, nullptr)) {}
  OwningHolder& operator=(OwningHolder&& other) noexcept {
    if (this != &other) {
      Reset();
      held_ = std::exchange(other.held_, nullptr);
    }
    return *this;
  }
  ~OwningHolder() { Reset(); }

  // Frees what is held, then holds nothing.
  void Reset() {
    if (T* held = std::exchange(held_, nullptr)) Free(held);
  }
  // Holds p instead, freeing what was held.
  void Reset(T* p) {
    Reset();
    held_ = p;
  }
  // Gives up ownership without freeing.
  T* Release() { return std::exchange(held_, nullptr); }
  T* Get() const { return held_; }
  T* operator->() const { return held_; }
  explicit operator bool() const { return held_ != nullptr; }

 private:
  T* held_ = nullptr;
};

namespace holder_free {
inline void DestroyNode(Node* node) { node->Destroy(); }
inline void ReleasePane(TextPane* pane) { pane->Release(); }
inline void DeleteArray(char* buffer) { delete[] buffer; }
}  // namespace holder_free

using NodeHolder = OwningHolder<Node, holder_free::DestroyNode>;
using TextPaneHolder = OwningHolder<TextPane, holder_free::ReleasePane>;
using BufferHolder = OwningHolder<char, holder_free::DeleteArray>;
