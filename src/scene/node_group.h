// The base of every node with children: a circular, singly linked list reached through its last child,
// and a focused child. The list order is the drawing order: later children draw on top.
#pragma once
#include "scene/node.h"

class NodeGroup : public virtual Node {
 public:
  NodeGroup() = default;
  // Children still attached are destroyed with the group.
  ~NodeGroup() override;

  // Hides every child, destroys every child (last first), drops the focus, then detaches itself.
  void Detach() override;
  // Message 0 counts the group and every child below it; the rest is ignored. Answers 1.
  int HandleMessage(uint32_t message, MsgArg a, MsgArg b) override;
  // 0 own handler, 1 the focused child, 2 down the first children, 3 the whole subtree.
  int Route(uint32_t route, uint32_t message, MsgArg a, MsgArg b) override;
  void Update() override;
  void Draw(DrawContext* context) override;
  // Each child in drawing order, as far as they let the look ahead go.
  bool FindCover(const Rect& clip, const Surface* target, const Node** cover) const override;

  Node* GetFirstChild() const { return last_ ? last_->next_ : nullptr; }
  Node* GetLastChild() const { return last_; }
  Node* GetFocus() const { return focus_; }

  // Appends the child and sends it Attached.
  void AddChild(Node* child);
  // Puts the child in front of before; appends it, without a message, when before is null or not a
  // child of this group.
  void InsertChild(Node* child, Node* before);
  // Unlinks the child, leaving its own links alone; false when it is not in the list.
  bool RemoveChild(Node* child);
  // Moves the focused bit from the old focused child to node (which may be null).
  void SetFocus(Node* node);

  // Calls f on every child from the first to the one that was last when the walk began, reading each
  // child's successor before the call, so a child may leave the list from inside f.
  template <typename F>
  void ForEachChild(F&& f) {
    Node* last = last_;
    if (!last) return;
    Node* child = last->next_;
    for (;;) {
      Node* next = child->next_;
      const bool wasLast = child == last;
      f(child);
      if (wasLast || !next) return;
      child = next;
    }
  }

 private:
  friend class Node;
  void LinkAtEnd(Node* child);
  Node* last_ = nullptr;
  Node* focus_ = nullptr;
};
