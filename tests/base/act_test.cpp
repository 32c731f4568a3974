/*
 * Exercises the ACT task pool and its layered tree through one message handler, Record, which
 * appends "name:message" to a shared log. Each test makes and attaches named tasks, empties the
 * log with Take, then runs or frees nodes and compares the exact order of messages. The fixture
 * rebuilds the pool and clears the log before a test and frees the pool afterwards. The onRun hook
 * lets a test change the tree in the middle of a walk.
 */
#include "base/act.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/error.h"

namespace {
std::vector<std::string> events;
// Run by the next message 5 a node receives, keyed by its name.
std::function<void(ACT*)> onRun;

// Valid just for nodes made by Task, whose data points at a string literal. Nodes made with null
// data have no name to read.
const char* Name(ACT* node) { return static_cast<const char*>(node->data); }

// For a removed child, a carries the child's pointer, so N losing B logs "N:3(B)". The event is
// logged before the hook runs, and node is not touched after it, so a hook may free the node that
// is running. The 60 marks the answer to the second run message.
int32_t Record(ACT* node, uint32_t message, intptr_t a, intptr_t) {
  std::string e = std::string(Name(node)) + ":" + std::to_string(message);
  if (message == kACTChildRemoved) e += std::string("(") + Name(reinterpret_cast<ACT*>(a)) + ")";
  events.push_back(e);
  if (message == kACTRunBefore && onRun) onRun(node);
  return message == kACTRunAfter ? 60 : 0;
}

class Act : public ::testing::Test {
 protected:
  void SetUp() override {
    InitACT();
    events.clear();
    onRun = nullptr;
  }
  // The hook goes first because it may hold references to locals of a test that has ended.
  // FreeAllACT still sends messages to Record.
  void TearDown() override {
    onRun = nullptr;
    FreeAllACT();
  }
  static ACT* Task(const char* name) { return MakeACT(Record, const_cast<char*>(name)); }
  static ACT* Attached(int layer, const char* name) {
    ACT* t = Task(name);
    AttachACT(layer, t);
    return t;
  }
  // Swapping leaves the log empty, so the next Take sees just what happened since this one.
  static std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(events);
    return out;
  }
};
using Events = std::vector<std::string>;
}  // namespace

// The 16 layer roots come out of the same 128 records, which leaves 128 - 16 = 112 for tasks.
TEST_F(Act, PoolOf128HoldsTheLayersAnd112Tasks) {
  EXPECT_EQ(FreeACTCount(), 112);
  ACT* first = nullptr;
  for (int i = 0; i < 112; ++i) {
    ACT* t = MakeACT(nullptr, nullptr);
    if (!first) first = t;
  }
  try {
    MakeACT(nullptr, nullptr);
    ADD_FAILURE() << "the 113th task was made";
  } catch (const ExceptionHandle& e) {
    EXPECT_STREQ(e.message, "MakeACT: Empty Memory!!");
    EXPECT_STREQ(e.source, "act");
    EXPECT_EQ(e.type, 0);
    EXPECT_EQ(e.parameter, 0);
  }
  // With the pool full, two frees of the same record must raise the free count by one, not two,
  // and the next task made must get that record back.
  FreeACT(first);
  FreeACT(first);  // a second free leaves the pool intact
  EXPECT_EQ(FreeACTCount(), 1);
  EXPECT_EQ(MakeACT(nullptr, nullptr), first);
  FreeAllACT();
  InitACT();
  EXPECT_EQ(FreeACTCount(), 112);
}

TEST_F(Act, MessagesOfMakingAttachingAndRunning) {
  ACT* t = Task("t");
  EXPECT_EQ(t->state, 1);
  EXPECT_EQ(t->status, 0);
  EXPECT_EQ(Take(), Events{"t:1"});
  AttachACT(3, t);
  EXPECT_EQ(Take(), Events{"t:4"});
  EXPECT_EQ(RunACTNode(t), 60);  // the answer to message 6
  EXPECT_EQ(Take(), (Events{"t:5", "t:6"}));
}

// Layers are attached out of order to show that the layer number decides, while tasks inside a
// layer run in the order they were attached.
TEST_F(Act, LayersRunInOrderAndChildrenBetweenTheirParentsPhases) {
  Attached(15, "L15");
  ACT* a = Attached(4, "A");
  ACT* b = Attached(4, "B");
  Attached(4, "C");
  Attached(0, "L0");
  Attached(5, "L5");
  Attached(14, "L14");
  ACT* b1 = Task("B1");
  AttachACTToNode(b, b1);
  ACT* a1 = Task("A1");
  AttachACTToNode(a, a1);
  Take();

  // An end of -1 means through the last layer, 15. In the next call both bounds, 5 and 14, are
  // included.
  RunACT(0, -1);
  EXPECT_EQ(Take(), (Events{"L0:5", "L0:6", "A:5", "A1:5", "A1:6", "A:6", "B:5", "B1:5", "B1:6", "B:6", "C:5", "C:6",
                            "L5:5", "L5:6", "L14:5", "L14:6", "L15:5", "L15:6"}));
  RunACT(5, 14);
  EXPECT_EQ(Take(), (Events{"L5:5", "L5:6", "L14:5", "L14:6"}));

  b->state &= ~1;  // skipped with its children, still attached
  a1->state = 0;
  RunACT(4, 4);
  EXPECT_EQ(Take(), (Events{"A:5", "A:6", "C:5", "C:6"}));
  EXPECT_EQ(b->parent, ACTLayerRoot(4));
}

// A parent hears of the removal (3) before the child hears of its own end (2), and a child's
// subtree goes before the child. So B drops B1, then N drops B, then N drops A, and N ends last: 4
// records return to the pool.
TEST_F(Act, DestroyingATreeSendsChildrenFirstLastToFirst) {
  ACT* node = Attached(2, "N");
  ACT* a = Task("A");
  ACT* b = Task("B");
  AttachACTToNode(node, a);
  AttachACTToNode(node, b);
  AttachACTToNode(b, Task("B1"));
  Take();
  int freeBefore = FreeACTCount();
  FreeACT(node);
  EXPECT_EQ(Take(), (Events{"B:3(B1)", "B1:2", "N:3(B)", "B:2", "N:3(A)", "A:2", "N:2"}));
  EXPECT_EQ(FreeACTCount(), freeBefore + 4);
  EXPECT_EQ(ACTLayerRoot(2)->lastChild, nullptr);
}

TEST_F(Act, UnlinkingANodeThatIsNotAChildChangesNothing) {
  ACT* a = Attached(1, "A");
  ACT* stray = Task("S");
  UnlinkACT(ACTLayerRoot(1), stray);
  EXPECT_EQ(ACTLayerRoot(1)->lastChild, a);
  // Siblings form a ring, so an only child is its own next.
  EXPECT_EQ(a->next, a);
}

TEST_F(Act, TasksFreedWhileTheLayerRunsDoNotDisturbTheWalk) {
  struct Case {
    const char* runner;  // the task whose run frees
    std::vector<const char*> freed;
    Events ran;
  };
  const Case cases[] = {
      {"B", {"B"}, {"A", "B", "C", "D"}},       // itself
      {"B", {"C"}, {"A", "B", "D"}},            // its next sibling
      {"B", {"D"}, {"A", "B", "C"}},            // the last child of the walk
      {"D", {"D"}, {"A", "B", "C", "D"}},       // the last child, itself
      {"A", {"B", "C", "D"}, {"A"}},            // every later sibling
      {"C", {"A", "B"}, {"A", "B", "C", "D"}},  // earlier siblings
      {"B", {"A", "C", "B", "D"}, {"A", "B"}},  // everything, itself among them
  };
  for (const Case& c : cases) {
    FreeAllACT();
    InitACT();
    std::vector<ACT*> tasks;
    for (const char* name : {"A", "B", "C", "D"}) tasks.push_back(Attached(6, name));
    auto find = [&](std::string_view name) {
      for (ACT* t : tasks)
        if (t->live && name == Name(t)) return t;
      return static_cast<ACT*>(nullptr);
    };
    bool done = false;
    // Fires once, on the runner's first run, so the second walk frees nothing.
    onRun = [&](ACT* node) {
      if (done || c.runner != std::string_view(Name(node))) return;
      done = true;
      for (const char* f : c.freed) FreeACT(find(f));
      AttachACT(6, Task("late"));  // made during the walk: runs from the next walk on
    };
    Take();
    RunACT(6, 6);
    Events ran;
    // Keeps the first-phase events and strips the ":5", so "B:5" becomes "B".
    for (const std::string& e : Take())
      if (e.size() > 2 && e.substr(e.size() - 2) == ":5") ran.push_back(e.substr(0, e.size() - 2));
    EXPECT_EQ(ran, c.ran) << c.runner;
    onRun = nullptr;
    RunACT(6, 6);
    // Each surviving task and the late one log two messages: with one task freed, 2 * (4 - 1 + 1)
    // = 8.
    EXPECT_EQ(Take().size(), 2 * (4 - c.freed.size() + 1)) << c.runner;
  }
}

TEST_F(Act, FreeAllReturnsEveryRecord) {
  Attached(15, "counter");
  Attached(0, "x");
  Take();
  FreeAllACT();
  // The layer roots are given back too, so the count is the whole pool and not 112.
  EXPECT_EQ(FreeACTCount(), kACTPoolSize);
  EXPECT_EQ(ACTLayerRoot(15), nullptr);
  EXPECT_EQ(Take(), (Events{"x:2", "counter:2"}));
  RunACT(0, -1);  // no roots: nothing runs
  // Sets the roots up again before TearDown frees the pool.
  InitACT();
}
