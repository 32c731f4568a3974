/*
 * Keeps a tree of tasks in records from a fixed pool and passes them messages. InitACT must come
 * first: it threads the free list and makes the layer roots that AttachACT hangs tasks on and
 * RunACT runs. Siblings form a circular list reached through the parent's lastChild. Callbacks may
 * free tasks while a layer runs, so each running child loop is registered in activeWalks and
 * UnlinkACT corrects it.
 */
#include "base/act.h"

#include "base/error.h"

namespace {
ACT pool[kACTPoolSize];
ACT* freeList = nullptr;
ACT* layers[kACTLayerCount];

// A walk over a node's children in progress. Unlinking a child adjusts every walk over its parent,
// so a task that frees a sibling (or itself) while its layer runs never sends the walk into a
// freed record.
struct ChildWalk {
  ACT* parent;
  ACT* next;  // the next child to run, or none when the walk is done
  ACT* end;   // the last child to run: the last child when the walk began
  ChildWalk* outer;
};
ChildWalk* activeWalks = nullptr;

// Walks nest as RunACTNode recurses, so they form a stack; the destructor takes this one off even
// when a callback throws.
struct WalkScope {
  explicit WalkScope(ChildWalk& walk) : walk_(walk) { activeWalks = &walk; }
  ~WalkScope() { activeWalks = walk_.outer; }
  ChildWalk& walk_;
};

bool InPool(const ACT* node) { return node >= pool && node < pool + kACTPoolSize; }

// Goes once round the circle and answers null when child is not in it. The list must not be empty;
// an only child is its own predecessor.
ACT* Predecessor(ACT* parent, ACT* child) {
  ACT* p = parent->lastChild;
  do {
    if (p->next == child) return p;
    p = p->next;
  } while (p != parent->lastChild);
  return nullptr;
}

void Release(ACT* node) {
  *node = ACT{};
  node->next = freeList;
  freeList = node;
}

// Must run before the unlinking, while child->next and the circle are intact. With A running, B
// next and C last, freeing B makes C next, and freeing C makes B the last.
void ChildLeaves(ACT* parent, ACT* child) {
  for (ChildWalk* w = activeWalks; w; w = w->outer) {
    if (w->parent != parent || !w->next) continue;
    if (child == w->next)
      w->next = child == w->end ? nullptr : child->next;
    else if (child == w->end)
      w->end = Predecessor(parent, child);
  }
}
}  // namespace

void InitACT() {
  for (int i = 0; i < kACTPoolSize; ++i) {
    pool[i] = ACT{};
    pool[i].next = i + 1 < kACTPoolSize ? &pool[i + 1] : nullptr;
  }
  freeList = &pool[0];
  activeWalks = nullptr;
  // The roots come from the same pool, so 112 of the 128 records remain for tasks.
  for (ACT*& root : layers) root = MakeACT(nullptr, nullptr);
}

ACT* MakeACT(ACTCallback callback, void* data) {
  ACT* node = freeList;
  if (!node) ThrowException("act", __LINE__, 0, "MakeACT: Empty Memory!!");
  freeList = node->next;
  *node = ACT{};
  node->callback = callback;
  node->data = data;
  node->state = 1;
  node->status = 0;
  node->live = true;
  // Sent once the record is filled in, so the callback can already use data and change state.
  if (callback) SendACT(node, kACTCreated);
  return node;
}

void AttachACTToNode(ACT* parent, ACT* node) {
  if (!parent || !node || node->parent) return;
  // The last child's next is the first child, so the new node takes over that link to keep the
  // circle closed.
  if (ACT* last = parent->lastChild) {
    node->next = last->next;
    last->next = node;
  } else {
    node->next = node;
  }
  parent->lastChild = node;
  node->parent = parent;
  SendACT(node, kACTAttached);
}

void AttachACT(int layer, ACT* node) {
  if (layer < 0 || layer >= kACTLayerCount) return;
  AttachACTToNode(layers[layer], node);
}

void RunACT(int first, int last) {
  if (last == -1) last = kACTLayerCount - 1;
  if (first < 0) first = 0;
  for (int layer = first; layer <= last && layer < kACTLayerCount; ++layer)
    if (layers[layer]) RunACTNode(layers[layer]);
}

int32_t RunACTNode(ACT* node) {
  SendACT(node, kACTRunBefore);
  if (node->lastChild) {
    // The end is fixed now, so a child attached during the run waits for the next one.
    ChildWalk walk{node, node->lastChild->next, node->lastChild, activeWalks};
    WalkScope scope(walk);
    while (ACT* child = walk.next) {
      // Moved on before the child runs, because the child may free itself.
      walk.next = child == walk.end ? nullptr : child->next;
      // A cleared bit 0 holds back the child's whole subtree.
      if (child->state & 1) RunACTNode(child);
    }
  }
  return SendACT(node, kACTRunAfter);
}

int32_t SendACT(ACT* node, uint32_t message, intptr_t a, intptr_t b) {
  return node && node->callback ? node->callback(node, message, a, b) : 0;
}

// The child's own parent and next stay as they were; DestroyACTTree clears them.
void UnlinkACT(ACT* parent, ACT* child) {
  ACT* last = parent->lastChild;
  if (!last) return;
  if (last == child && child->next == child) {
    ChildLeaves(parent, child);
    parent->lastChild = nullptr;
    return;
  }
  ACT* before = Predecessor(parent, child);
  if (!before) return;
  ChildLeaves(parent, child);
  before->next = child->next;
  if (last == child) parent->lastChild = before;
}

void DestroyACTTree(ACT* node) {
  while (ACT* child = node->lastChild) {
    DestroyACTTree(child);
    if (node->lastChild == child) UnlinkACT(node, child);  // a child whose parent field was lost
    Release(child);
  }
  if (ACT* parent = node->parent) {
    // The parent hears of it while the node is still in its list, but after the node's own
    // children are gone.
    SendACT(parent, kACTChildRemoved, reinterpret_cast<intptr_t>(node));
    UnlinkACT(parent, node);
    node->parent = nullptr;
    node->next = nullptr;
  }
  SendACT(node, kACTDestroyed);
}

void FreeACT(ACT* node) {
  if (!InPool(node) || !node->live) return;  // a record freed twice must not loop the free list
  DestroyACTTree(node);
  // A freed layer root must leave its slot, or RunACT would run a record that is back in the pool.
  for (ACT*& root : layers)
    if (root == node) root = nullptr;
  Release(node);
}

void FreeAllACT() {
  for (ACT*& root : layers) {
    if (!root) continue;
    DestroyACTTree(root);
    Release(root);
    root = nullptr;
  }
}

ACT* ACTLayerRoot(int layer) { return layer >= 0 && layer < kACTLayerCount ? layers[layer] : nullptr; }

int FreeACTCount() {
  int n = 0;
  for (ACT* p = freeList; p; p = p->next) ++n;
  return n;
}
