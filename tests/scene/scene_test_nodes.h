// Small node classes that write what happens to them into a shared log, and a check of the child
// ring's invariants.
#pragma once
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "scene/node_group.h"
#include "scene/point.h"
#include "scene/transform_group.h"

using EventLog = std::vector<std::string>;

// A leaf that logs flag changes, messages at or above 0x5000, Detached and its deletion.
class LoggingNode : public virtual Node {
 public:
  LoggingNode(std::string name, EventLog* log) : name_(std::move(name)), log_(log) {}
  ~LoggingNode() override { Log("deleted"); }
  void SetFlags(uint16_t mask, int on) override {
    Log("flags " + std::to_string(mask) + (on ? " on" : " off"));
    Node::SetFlags(mask, on);
  }
  int HandleMessage(uint32_t message, MsgArg a, MsgArg b) override {
    if (message == Msg::Detached) Log("detached");
    if (message >= 0x5000) Log("msg");
    return Node::HandleMessage(message, a, b);
  }
  const std::string& Name() const { return name_; }

 protected:
  void Log(const std::string& what) const {
    if (log_) log_->push_back(name_ + " " + what);
  }

 private:
  std::string name_;
  EventLog* log_;
};

// A group that logs like LoggingNode.
class LoggingGroup : public LoggingNode, public NodeGroup {
 public:
  using LoggingNode::LoggingNode;
  int HandleMessage(uint32_t message, MsgArg a, MsgArg b) override {
    if (message == Msg::Detached) Log("detached");
    if (message >= 0x5000) Log("msg");
    return NodeGroup::HandleMessage(message, a, b);
  }
};

// A leaf that is hit where its rectangle (in its parent's coordinates) holds the point.
class HitNode : public virtual Node {
 public:
  explicit HitNode(Rect area) : area_(area) {}
  int HandleMessage(uint32_t message, MsgArg a, MsgArg b) override {
    if (message == Msg::HitTest && area_.Contains(ArgPtr<Point>(a)->x, ArgPtr<Point>(a)->y)) {
      *ArgPtr<Node*>(b) = this;
      return 1;
    }
    return Node::HandleMessage(message, a, b);
  }

 private:
  Rect area_;
};

// The children in list order, checking on the way that every child names the group as its parent
// and that the ring closes at the last child without visiting anyone twice.
inline std::vector<Node*> Children(const NodeGroup& group) {
  std::vector<Node*> out;
  Node* last = group.GetLastChild();
  if (!last) {
    EXPECT_EQ(group.GetFirstChild(), nullptr);
    return out;
  }
  std::set<Node*> seen;
  Node* n = last;
  do {
    n = n->NextLink();
    EXPECT_NE(n, nullptr);
    if (!n) break;
    EXPECT_EQ(n->Parent(), &group);
    EXPECT_TRUE(seen.insert(n).second) << "a child is visited twice";
    if (seen.size() > 100000) break;
    out.push_back(n);
  } while (n != last);
  return out;
}

inline std::string Names(const NodeGroup& group) {
  std::string s;
  for (Node* n : Children(group)) {
    auto* named = dynamic_cast<LoggingNode*>(n);
    s += named ? named->Name() : "?";
  }
  return s;
}
