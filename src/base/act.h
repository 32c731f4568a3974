// The task tree: small tasks with a callback that receives numbered messages. Sixteen root nodes are
// the layers the frame runs; a node runs by getting message 5, running its children, then getting
// message 6. Records come from one static pool of 128, so making a task never allocates.
#pragma once
#include <cstdint>

struct ACT;

// a and b carry pointers (message 3 passes the child), so they are pointer-sized.
using ACTCallback = int32_t (*)(ACT* node, uint32_t message, intptr_t a, intptr_t b);

enum ACTMessage : uint32_t {
  kACTCreated = 1,       // MakeACT
  kACTDestroyed = 2,     // after its children, after it left its parent
  kACTChildRemoved = 3,  // to the parent; a = the child
  kACTAttached = 4,
  kACTRunBefore = 5,  // before the children run
  kACTRunAfter = 6,   // after them; RunACTNode answers the callback's answer to it
};

struct ACT {
  ACT* parent;     // the node whose child list holds this one, or none
  ACT* next;       // next in the parent's circular child list; in the free list, the next free record
  ACT* lastChild;  // the first child is lastChild->next
  ACTCallback callback;
  void* data;      // the creator's object
  void* extra;     // the task's own state block
  int32_t state;   // MakeACT sets 1; a child runs with its parent only while bit 0 is set
  int32_t status;  // owned by the task; -1 tells the waiting code it has finished
  bool live;       // taken from the pool and not freed yet
};

inline constexpr int kACTPoolSize = 128;
inline constexpr int kACTLayerCount = 16;
inline constexpr int32_t kACTFinished = -1;

// Threads the pool into the free list and makes the 16 layer roots.
void InitACT();
// A fresh unattached task; throws "MakeACT: Empty Memory!!" when the pool is empty.
ACT* MakeACT(ACTCallback callback, void* data);
// Appends the node as the last child of layer 0-15's root and sends it message 4.
void AttachACT(int layer, ACT* node);
// Appends the node as the last child of parent and sends it message 4.
void AttachACTToNode(ACT* parent, ACT* node);
// Runs the roots of layers first to last (last -1 means 15).
void RunACT(int first, int last);
int32_t RunACTNode(ACT* node);
int32_t SendACT(ACT* node, uint32_t message, intptr_t a = 0, intptr_t b = 0);
// Destroys the node's tree and returns the node to the pool.
void FreeACT(ACT* node);
// Destroys the node's children (last first, each depth-first) and detaches the node; the node
// itself stays taken.
void DestroyACTTree(ACT* node);
// Removes child from parent's list; a node that is not a child changes nothing.
void UnlinkACT(ACT* parent, ACT* child);
// Destroys every layer with its tasks.
void FreeAllACT();

// The root of a layer, or none before InitACT and after FreeAllACT.
ACT* ACTLayerRoot(int layer);
// Records on the free list.
int FreeACTCount();
