/*
 * Gives a node its flags, its way out of the tree and its neighbours in a ring that links forwards
 * only. Destroy goes through Detach, which needs the parent link until its last lines.
 */
#include "scene/node.h"

#include "scene/node_group.h"

Node::~Node() {
  if (parent_) parent_->RemoveChild(this);
}

void Node::Detach() {
  // The message goes out while parent_ is still set, because a sprite answers it by reporting its
  // last rectangle to the parent.
  HandleMessage(Msg::Detached, 0, 0);
  Hide();
  if (NodeGroup* parent = parent_) {
    Node* next = next_;
    const bool removed = parent->RemoveChild(this);
    if (removed && parent->focus_ == this) {
      // The ring successor takes the focus, so a last child hands it to the first; a node linked
      // to itself was the only child.
      if (next && next != this)
        parent->SetFocus(next);
      else
        parent->focus_ = nullptr;
    }
  }
  parent_ = nullptr;
  next_ = nullptr;
}

int Node::Destroy() {
  Detach();
  delete this;
  return 0;
}

int Node::HandleMessage(uint32_t message, MsgArg a, MsgArg) {
  if (message == Msg::CountNodes && a) ++*ArgPtr<int>(a);
  return 1;
}

int Node::Route(uint32_t route, uint32_t message, MsgArg a, MsgArg b) {
  return route <= 3 ? HandleMessage(message, a, b) : 1;
}

bool Node::FindCover(const Rect&, const Surface*, const Node**) const { return false; }

void Node::SetFlags(uint16_t mask, int on) {
  if (on)
    flags_ = static_cast<uint16_t>(flags_ | mask);
  else
    flags_ = static_cast<uint16_t>(flags_ & ~mask);
}

void Node::Show() {
  if (!IsShown()) SetFlags(kShown, 1);
}

void Node::Hide() {
  if (IsShown()) SetFlags(kShown, 0);
}

Node* Node::GetNextSibling() const {
  if (!parent_ || parent_->last_ == this) return nullptr;
  return next_;
}

Node* Node::GetPrevSibling() const {
  if (!parent_ || parent_->GetFirstChild() == this) return nullptr;
  // Without backward links the predecessor is found by walking the ring from the last child.
  Node* p = parent_->last_;
  if (!p) return nullptr;
  do {
    if (p->next_ == this) return p;
    p = p->next_;
  } while (p != parent_->last_);
  return nullptr;
}
