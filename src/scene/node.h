// The base of every displayed object: its place in the parent's circular child list, its flags and
// the numbered messages (node_message.h).
#pragma once
#include <cstdint>

#include "scene/node_message.h"

class NodeGroup;
class Surface;
struct DrawContext;
struct Rect;

class Node {
 public:
  static constexpr uint16_t kShown = 1;
  static constexpr uint16_t kFocused = 4;

  Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  // A node deleted while still attached leaves its parent's list first.
  virtual ~Node();

  // Sends Detached to itself, hides itself and leaves its parent, handing the parent's focus on.
  virtual void Detach();
  // Detach, then delete. Only for nodes made with new; answers 0.
  virtual int Destroy();
  // The base answers 1; message 0 counts the node.
  virtual int HandleMessage(uint32_t message, MsgArg a, MsgArg b);
  // Routes 0 to 3 reach the node's own handler; any other route answers 1.
  virtual int Route(uint32_t route, uint32_t message, MsgArg a, MsgArg b);
  virtual void Update() {}
  virtual void Draw(DrawContext*) {}
  // The screen's look ahead, in drawing order: a node whose Draw alone decides every pixel of clip on
  // target sets *cover to itself, so what is drawn before it there need not be. Answers whether nodes
  // after it may still be looked at. This one answers false: an unknown Draw may change what the nodes
  // after it show. A class that overrides Draw overrides this too.
  virtual bool FindCover(const Rect& clip, const Surface* target, const Node** cover) const;
  // on non-zero sets the mask's bits, zero clears them.
  virtual void SetFlags(uint16_t mask, int on);
  virtual void Show();
  virtual void Hide();

  // Null for the parent's last child. Only for a node that has a parent.
  Node* GetNextSibling() const;
  // Null for the parent's first child.
  Node* GetPrevSibling() const;

  NodeGroup* Parent() const { return parent_; }
  // The raw ring link: the first child after the last one; null while detached.
  Node* NextLink() const { return next_; }
  uint16_t Flags() const { return flags_; }
  bool IsShown() const { return (flags_ & kShown) != 0; }

 private:
  friend class NodeGroup;
  NodeGroup* parent_ = nullptr;
  Node* next_ = nullptr;
  uint16_t flags_ = kShown;
};
