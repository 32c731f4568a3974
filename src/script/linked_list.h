// Intrusive doubly linked lists whose items know their list. A list is itself an item, so lists
// nest. Two instances keep command lists and name lists apart as types.
#pragma once
#include <cstdint>

template <typename Tag>
class BasicLinkedList;

template <typename Tag>
class BasicLinkedItem {
 public:
  using List = BasicLinkedList<Tag>;

  BasicLinkedItem() = default;
  BasicLinkedItem(const BasicLinkedItem&) = delete;
  BasicLinkedItem& operator=(const BasicLinkedItem&) = delete;
  // Leaves the owning list.
  virtual ~BasicLinkedItem() {
    if (owner_) owner_->Remove(this);
  }

  BasicLinkedItem* Previous() const { return previous_; }
  BasicLinkedItem* Next() const { return next_; }
  List* Owner() const { return owner_; }
  // Joins an unlinked item to the next one of a chain for InsertChain; ignored once in a list.
  void ChainTo(BasicLinkedItem* following) {
    if (!owner_) next_ = following;
  }

 private:
  friend class BasicLinkedList<Tag>;
  BasicLinkedItem* previous_ = nullptr;
  BasicLinkedItem* next_ = nullptr;
  List* owner_ = nullptr;
};

template <typename Tag>
class BasicLinkedList : public BasicLinkedItem<Tag> {
 public:
  using Item = BasicLinkedItem<Tag>;

  BasicLinkedList() = default;
  // Deletes every item, then leaves the owning list.
  ~BasicLinkedList() override { DeleteAll(); }

  Item* Head() const { return head_; }
  Item* Tail() const { return tail_; }
  int32_t Count() const { return count_; }

  void DeleteAll() {
    while (count_ != 0) delete head_;  // each item unlinks itself
  }

  // Splices a chain (items joined by ChainTo) in front of before, or appends it when before is null.
  void InsertChain(Item* before, Item* first) {
    if (!first) return;
    Item* last = first;
    for (Item* item = first; item; item = item->next_) {
      if (item != first) item->previous_ = last;
      item->owner_ = this;
      ++count_;
      last = item;
    }
    if (before) {
      first->previous_ = before->previous_;
      if (before->previous_)
        before->previous_->next_ = first;
      else
        head_ = first;
      last->next_ = before;
      before->previous_ = last;
    } else {
      first->previous_ = tail_;
      if (tail_)
        tail_->next_ = first;
      else
        head_ = first;
      tail_ = last;
    }
  }

  // One item; a null item does nothing.
  void Insert(Item* before, Item* item) {
    if (!item) return;
    item->next_ = nullptr;
    InsertChain(before, item);
  }

  // Unlinks item; null when the list is empty, the item is null or belongs to another list.
  Item* Remove(Item* item) {
    if (count_ == 0 || !item || item->owner_ != this) return nullptr;
    if (item->previous_)
      item->previous_->next_ = item->next_;
    else
      head_ = item->next_;
    if (item->next_)
      item->next_->previous_ = item->previous_;
    else
      tail_ = item->previous_;
    item->previous_ = item->next_ = nullptr;
    item->owner_ = nullptr;
    --count_;
    return item;
  }

  // Index 0 is the head, -1 the tail; out of range gives null. Walks from the nearer end.
  Item* GetAt(int32_t index) const {
    if (index >= 0) {
      if (index >= count_) return nullptr;
      if (index > count_ / 2) return WalkBack(count_ - index - 1);
      return WalkForward(index);
    }
    if (index < -count_) return nullptr;
    int32_t n = -index - 1;
    if (n > count_ / 2) return WalkForward(count_ - n - 1);
    return WalkBack(n);
  }

 private:
  Item* WalkForward(int32_t steps) const {
    Item* item = head_;
    while (steps-- > 0) item = item->next_;
    return item;
  }
  Item* WalkBack(int32_t steps) const {
    Item* item = tail_;
    while (steps-- > 0) item = item->previous_;
    return item;
  }

  Item* head_ = nullptr;
  Item* tail_ = nullptr;
  int32_t count_ = 0;
};

// Command lists (the compiled script) and name lists (branch table, name records).
struct CommandListTag;
struct NameListTag;
using LinkedItem = BasicLinkedItem<CommandListTag>;
using LinkedList = BasicLinkedList<CommandListTag>;
using LinkedItemB = BasicLinkedItem<NameListTag>;
using LinkedListB = BasicLinkedList<NameListTag>;
