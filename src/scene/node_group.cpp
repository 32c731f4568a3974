/*
 * Keeps children in a closed ring: last_ is the last child and last_->next_ the first, so both
 * ends are reached without a walk. Updating and drawing run from first to last, while Route
 * chooses between the group itself, the focus chain, the first children and the whole subtree.
 * Linking and unlinking must keep the ring closed, since the walks end on meeting last_.
 */
#include "scene/node_group.h"

NodeGroup::~NodeGroup() {
  // Normally Detach has emptied the list; a group deleted directly takes its children with it.
  while (last_) {
    Node* child = last_;
    child->Destroy();
    if (last_ == child) RemoveChild(child);  // a child that stayed alive (still referenced) is let go
  }
}

void NodeGroup::Detach() {
  for (Node* child = last_; child;) {
    Node* prev = child->GetPrevSibling();
    child->Hide();
    child = prev;
  }
  // The predecessor is read before Destroy, which may delete the child; the first child has none,
  // and that ends the walk.
  for (Node* child = last_; child;) {
    Node* prev = child->GetPrevSibling();
    child->Destroy();
    child = prev;
  }
  focus_ = nullptr;
  // The group leaves its own parent last, so it is still attached while its children are
  // destroyed.
  Node::Detach();
}

int NodeGroup::HandleMessage(uint32_t message, MsgArg a, MsgArg b) {
  if (message == Msg::CountNodes) {
    Node::HandleMessage(message, a, b);
    ForEachChild([&](Node* child) { child->HandleMessage(message, a, b); });
  }
  return 1;
}

int NodeGroup::Route(uint32_t route, uint32_t message, MsgArg a, MsgArg b) {
  switch (route) {
    case 0: return HandleMessage(message, a, b);
    case 1: return focus_ ? focus_->Route(1, message, a, b) : 1;
    case 2: {
      Node* first = GetFirstChild();
      return first ? first->Route(2, message, a, b) : 1;
    }
    case 3:
      HandleMessage(message, a, b);
      ForEachChild([&](Node* child) { child->Route(3, message, a, b); });
      return 1;
    default: return 1;
  }
}

void NodeGroup::Update() {
  ForEachChild([](Node* child) { child->Update(); });
}

void NodeGroup::Draw(DrawContext* context) {
  ForEachChild([&](Node* child) { child->Draw(context); });
}

bool NodeGroup::FindCover(const Rect& clip, const Surface* target, const Node** cover) const {
  // An empty group draws nothing, so nodes after it may still be looked at.
  if (!last_) return true;
  for (const Node* child = last_->next_;; child = child->next_) {
    // A false answer ends the search at once, but a cover set by an earlier child stays set.
    if (!child->FindCover(clip, target, cover)) return false;
    if (child == last_) return true;
  }
}

void NodeGroup::AddChild(Node* child) {
  LinkAtEnd(child);
  child->HandleMessage(Msg::Attached, 0, 0);
}

void NodeGroup::LinkAtEnd(Node* child) {
  child->parent_ = this;
  if (!last_) {
    child->next_ = child;
  } else {
    // With A and B in the ring, adding C links C to A and B to C, then last_ moves to C.
    child->next_ = last_->next_;
    last_->next_ = child;
  }
  last_ = child;
}

void NodeGroup::InsertChild(Node* child, Node* before) {
  Node* p = nullptr;
  if (before && before->parent_ == this && last_) {
    // The search for the predecessor starts at last_, so inserting before the first child finds
    // last_ itself and the new child becomes the first, with last_ unchanged.
    Node* q = last_;
    do {
      if (q->next_ == before) {
        p = q;
        break;
      }
      q = q->next_;
    } while (q != last_);
  }
  if (!p) {
    // No before, or one that is not ours: append (a foreign before would never be met in our ring).
    LinkAtEnd(child);
    return;
  }
  child->parent_ = this;
  child->next_ = before;
  p->next_ = child;
}

bool NodeGroup::RemoveChild(Node* child) {
  if (!last_) return false;
  // A ring of one has no other node to relink, so removing its child empties the list.
  if (last_->next_ == last_) {
    if (last_ != child) return false;
    last_ = nullptr;
    return true;
  }
  Node* p = last_;
  do {
    if (p->next_ == child) {
      p->next_ = child->next_;
      // When the last child goes, its predecessor takes over as last_.
      if (child == last_) last_ = p;
      return true;
    }
    p = p->next_;
  } while (p != last_);
  return false;
}

void NodeGroup::SetFocus(Node* node) {
  if (node == focus_) return;
  if (focus_) focus_->SetFlags(kFocused, 0);
  if (node) node->SetFlags(kFocused, 1);
  focus_ = node;
}
