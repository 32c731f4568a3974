/*
 * Checks that the owning holders free what they hold once: on Reset, at the end of a scope and
 * while an exception unwinds, and that a move or Release hands the object on unfreed. A destructor
 * counter and the live surface count show it.
 */
#include "game/owning_holders.h"

#include <gtest/gtest.h>

#include "base/error.h"
#include "surface/surface.h"

namespace {

int destroyed = 0;
class CountedNode : public Node {
 public:
  ~CountedNode() override { ++destroyed; }
};

}  // namespace

TEST(OwningHolders, ResetFreesOnceAndUnwindingFreesWhatIsHeld) {
  destroyed = 0;
  NodeHolder node(new CountedNode);
  node.Reset();
  EXPECT_FALSE(node);
  node.Reset();
  EXPECT_EQ(destroyed, 1);
  try {
    NodeHolder held(new CountedNode);
    throw ScriptException{ScriptRequest::BackToTitle};
  } catch (const ScriptException&) {
  }
  EXPECT_EQ(destroyed, 2);
  NodeHolder moved(new CountedNode);
  NodeHolder other(std::move(moved));
  EXPECT_FALSE(moved);
  Node* kept = other.Release();
  EXPECT_EQ(destroyed, 2);
  // Release left the node to the test, so only this call can free it.
  kept->Destroy();
  EXPECT_EQ(destroyed, 3);
}

TEST(OwningHolders, PanesAreReleasedAndBuffersDeleted) {
  const int before = LiveSurfaces;
  {
    TextPaneHolder pane(new TextPane(32, 16));
    EXPECT_EQ(LiveSurfaces, before + 1);
    BufferHolder buffer(new char[16]);
    buffer.Reset(new char[8]);
  }
  EXPECT_EQ(LiveSurfaces, before);
}
