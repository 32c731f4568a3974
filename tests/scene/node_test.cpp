/*
 * Tests the base of the scene tree: the ring that links a group's children, the shown and focus
 * bits, and how nodes are detached, destroyed, counted, routed to and updated. The tests build
 * small trees, largely of logging nodes with short names, and compare the log or the order of
 * names with a literal. In the log, "flags 1" stands for the kShown bit and "flags 4" for
 * kFocused.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "scene_test_nodes.h"

namespace {

// One row of a script. Each step works on the list the previous one left, so a row can't be moved
// or dropped without changing the expectations after it.
struct ListStep {
  const char* op;        // "add", "insert", "remove"
  char node;             // the node acted on
  char before;           // insert: the node to insert in front of; 0 none; 'z' a node of another group
  const char* expect;    // the order afterwards
  const char* attached;  // nodes that received Attached so far, in order
};

class AttachLog : public LoggingNode {
 public:
  AttachLog(std::string name, std::string* attached) : LoggingNode(std::move(name), nullptr), attached_(attached) {}
  int HandleMessage(uint32_t message, MsgArg a, MsgArg b) override {
    if (message == Msg::Attached) *attached_ += Name();
    return LoggingNode::HandleMessage(message, a, b);
  }

 private:
  std::string* attached_;
};

TEST(NodeGroupTest, ListOperationsKeepTheRing) {
  const ListStep steps[] = {
      {"remove", 'a', 0, "", ""},    // empty group: nothing
      {"add", 'a', 0, "a", "a"},     // its own next sibling
      {"remove", 'b', 0, "a", "a"},  // not a child
      {"add", 'b', 0, "ab", "ab"},
      {"insert", 'c', 'a', "cab", "ab"},  // in front of the first: new first, no
                                          // message
      {"insert", 'd', 0, "cabd", "ab"},   // null before appends without Attached
      {"insert", 'e', 'b', "caebd", "ab"},
      {"insert", 'f', 'z', "caebdf", "ab"},  // a foreign before appends
      {"remove", 'c', 0, "aebdf", "ab"},     // the first
      {"remove", 'f', 0, "aebd", "ab"},      // the last: its predecessor becomes last
      {"remove", 'e', 0, "abd", "ab"},
      {"remove", 'a', 0, "bd", "ab"},
      {"remove", 'd', 0, "b", "ab"},
      {"remove", 'b', 0, "", "ab"},
      {"insert", 'c', 'a', "c", "ab"},  // before not a child of an empty group
  };
  // The groups outlive the nodes: a removed node still names its group, and its destructor looks for
  // itself there.
  NodeGroup group;
  NodeGroup other;
  std::string attached;
  std::map<char, std::unique_ptr<AttachLog>> nodes;
  for (char c = 'a'; c <= 'f'; ++c) nodes[c] = std::make_unique<AttachLog>(std::string(1, c), &attached);
  auto* foreign = new AttachLog("z", &attached);
  other.AddChild(foreign);
  attached.clear();

  for (const ListStep& s : steps) {
    SCOPED_TRACE(std::string(s.op) + " " + s.node);
    Node* n = nodes[s.node].get();
    if (std::string(s.op) == "add") {
      group.AddChild(n);
    } else if (std::string(s.op) == "insert") {
      Node* before = s.before == 'z' ? foreign : s.before ? nodes[s.before].get() : nullptr;
      group.InsertChild(n, before);
    } else {
      // Read before RemoveChild changes the list; the call has to return true just when the node
      // was a child.
      const bool inList = Names(group).find(s.node) != std::string::npos;
      EXPECT_EQ(group.RemoveChild(n), inList);
    }
    EXPECT_EQ(Names(group), s.expect);
    EXPECT_EQ(attached, s.attached);
  }
}

TEST(NodeGroupTest, SiblingsAtTheEnds) {
  NodeGroup group;
  auto* a = new LoggingNode("a", nullptr);
  auto* b = new LoggingNode("b", nullptr);
  auto* c = new LoggingNode("c", nullptr);
  group.AddChild(a);
  // NextLink gives the raw ring, where a lone child is its own successor. GetNextSibling and
  // GetPrevSibling stop at the ends and return null instead of wrapping.
  EXPECT_EQ(a->NextLink(), a);
  EXPECT_EQ(group.GetFirstChild(), a);
  EXPECT_EQ(group.GetLastChild(), a);
  group.AddChild(b);
  group.AddChild(c);
  EXPECT_EQ(a->GetPrevSibling(), nullptr);
  EXPECT_EQ(c->GetNextSibling(), nullptr);
  EXPECT_EQ(b->GetPrevSibling(), a);
  EXPECT_EQ(b->GetNextSibling(), c);
  EXPECT_EQ(c->GetPrevSibling(), b);
}

TEST(NodeTest, ShowAndHideCallSetFlagsOnlyOnAChange) {
  EventLog log;
  LoggingNode n("n", &log);
  EXPECT_EQ(n.Flags(), Node::kShown);
  n.Show();
  n.Hide();
  n.Hide();
  n.Show();
  // A node starts shown, so the first Show changes nothing, and neither does the second Hide: four
  // calls leave two entries.
  EXPECT_EQ(log, (EventLog{"n flags 1 off", "n flags 1 on"}));
}

TEST(NodeTest, DetachAndDestroyOrder) {
  EventLog log;
  auto* outer = new LoggingGroup("g", &log);
  auto* inner = new LoggingGroup("i", &log);
  outer->AddChild(new LoggingNode("a", &log));
  outer->AddChild(inner);
  inner->AddChild(new LoggingNode("x", &log));
  outer->AddChild(new LoggingNode("c", &log));
  NodeGroup root;
  root.AddChild(outer);
  log.clear();

  EXPECT_EQ(outer->Destroy(), 0);
  // Hiding goes one level at a time: x is still shown after the first pass and is hidden only when
  // i is destroyed. Nothing hid g beforehand, so its own hide is logged, after its detach.
  const EventLog expected = {// children hidden, last first
                             "c flags 1 off", "i flags 1 off", "a flags 1 off",
                             // then destroyed, last first; each was hidden already, so Detach hides nothing
                             "c detached", "c deleted", "x flags 1 off", "x detached", "x deleted", "i detached",
                             "i deleted", "a detached", "a deleted",
                             // the group itself last
                             "g detached", "g flags 1 off", "g deleted"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(root.GetLastChild(), nullptr);
}

TEST(NodeTest, DetachedGroupKeepsNoChildrenAndNoFocus) {
  auto* group = new LoggingGroup("g", nullptr);
  auto* a = new LoggingNode("a", nullptr);
  group->AddChild(a);
  group->SetFocus(a);
  // The group has no parent here. Detach still lets go of its children and focus, but does not
  // free the group, which is deleted by hand below.
  group->Detach();
  EXPECT_EQ(group->GetLastChild(), nullptr);
  EXPECT_EQ(group->GetFocus(), nullptr);
  EXPECT_EQ(group->Parent(), nullptr);
  EXPECT_EQ(group->NextLink(), nullptr);
  delete group;
}

struct FocusCase {
  const char* children;
  char focus;
  char detach;
  char expectFocus;  // 0: none
  // Checked only in rows where the detached node had the focus, so the value in the last row has
  // no effect.
  bool detachedKeepsBit;
};

TEST(NodeTest, DetachHandsTheFocusOn) {
  const FocusCase cases[] = {
      {"abc", 'b', 'b', 'c', false},  // to the next sibling
      {"abc", 'c', 'c', 'a', false},  // the last child's next sibling is the first
      {"a", 'a', 'a', 0, true},       // the only child: the focus is dropped, the bit stays
      {"abc", 'a', 'b', 'a', false},  // another child: unchanged
  };
  for (const FocusCase& fc : cases) {
    SCOPED_TRACE(std::string(fc.children) + " " + fc.detach);
    NodeGroup group;
    std::map<char, LoggingNode*> nodes;
    for (const char* p = fc.children; *p; ++p) group.AddChild(nodes[*p] = new LoggingNode(std::string(1, *p), nullptr));
    group.SetFocus(nodes[fc.focus]);
    EXPECT_TRUE(nodes[fc.focus]->Flags() & Node::kFocused);
    LoggingNode* gone = nodes[fc.detach];
    gone->Detach();
    EXPECT_EQ(group.GetFocus(), fc.expectFocus ? nodes[fc.expectFocus] : nullptr);
    if (fc.expectFocus) {
      EXPECT_TRUE(nodes[fc.expectFocus]->Flags() & Node::kFocused);
    }
    if (fc.detach == fc.focus) {
      EXPECT_EQ((gone->Flags() & Node::kFocused) != 0, fc.detachedKeepsBit);
    }
    delete gone;
  }
}

TEST(NodeTest, SetFocusMovesTheBit) {
  EventLog log;
  NodeGroup group;
  auto* a = new LoggingNode("a", &log);
  auto* b = new LoggingNode("b", &log);
  group.AddChild(a);
  group.AddChild(b);
  group.SetFocus(a);
  group.SetFocus(a);
  group.SetFocus(b);
  group.SetFocus(nullptr);
  // The repeated SetFocus(a) logs nothing. Moving to b clears the old bit before it sets the new
  // one, and null only clears.
  EXPECT_EQ(log, (EventLog{"a flags 4 on", "a flags 4 off", "b flags 4 on", "b flags 4 off"}));
}

TEST(NodeTest, CountNodes) {
  NodeGroup group;
  for (int i = 0; i < 3; ++i) group.AddChild(new LoggingNode("n", nullptr));
  int count = 0;
  group.HandleMessage(Msg::CountNodes, ToArg(&count), 0);
  // The group counts itself: 3 + 1 = 4. The second count starts from a zeroed counter and adds
  // inner and its child, 4 + 2 = 6.
  EXPECT_EQ(count, 4);
  auto* inner = new LoggingGroup("i", nullptr);
  inner->AddChild(new LoggingNode("n", nullptr));
  group.AddChild(inner);
  count = 0;
  group.HandleMessage(Msg::CountNodes, ToArg(&count), 0);
  EXPECT_EQ(count, 6);
}

TEST(NodeTest, Routes) {
  struct RouteCase {
    uint32_t route;
    bool focus;
    const char* reached;
  };
  // The tree is g holding a and b, with x inside a, and b has the focus unless the row says
  // otherwise. Route 0 reaches the group itself, 1 the focused child or nobody, 2 only x, 3 the
  // whole tree with parents before their children, and 4 and 5 nobody. The return value is 1 even
  // when nobody is reached.
  const RouteCase cases[] = {
      {0, true, "g"},       {1, true, "b"}, {1, false, ""}, {2, true, "x"},
      {3, true, "g a x b"}, {4, true, ""},  {5, true, ""},
  };
  for (const RouteCase& rc : cases) {
    SCOPED_TRACE(rc.route);
    EventLog log;
    LoggingGroup g("g", &log);
    auto* a = new LoggingGroup("a", &log);
    auto* b = new LoggingNode("b", &log);
    a->AddChild(new LoggingNode("x", &log));
    g.AddChild(a);
    g.AddChild(b);
    if (rc.focus) g.SetFocus(b);
    log.clear();
    EXPECT_EQ(g.Route(rc.route, 0x5000, 0, 0), 1);
    std::string reached;
    // An entry begins with the node's name, so cutting at the first space turns the log into the
    // order of nodes reached.
    for (const std::string& e : log) reached += (reached.empty() ? "" : " ") + e.substr(0, e.find(' '));
    EXPECT_EQ(reached, rc.reached);
  }
}

TEST(NodeTest, UpdateVisitsChildrenThatWereThereWhenItBegan) {
  // Each new node would add another in turn, so a pass that also visited newcomers would never
  // end. Here two updates run and the group grows to 2 + 2 = 4 children.
  struct Adder : Node {
    NodeGroup* group;
    int* updates;
    Adder(NodeGroup* g, int* u) : group(g), updates(u) {}
    void Update() override {
      ++*updates;
      group->AddChild(new Adder(group, updates));  // joins after the pass's last child
    }
  };
  NodeGroup group;
  int updates = 0;
  group.AddChild(new Adder(&group, &updates));
  group.AddChild(new Adder(&group, &updates));
  group.Update();
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(Children(group).size(), 4u);
}

TEST(NodeTest, DeletingAnAttachedNodeLeavesTheList) {
  NodeGroup group;
  auto* a = new LoggingNode("a", nullptr);
  auto* b = new LoggingNode("b", nullptr);
  group.AddChild(a);
  group.AddChild(b);
  // The destructor takes the node out of its group, so a child may be deleted without calling
  // Detach first.
  delete a;
  EXPECT_EQ(Names(group), "b");
}

}  // namespace
