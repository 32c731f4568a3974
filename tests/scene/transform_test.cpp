#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "base/error.h"
#include "scene/matrix_stack.h"
#include "scene/transform_group.h"
#include "scene/truncate.h"
#include "scene_test_nodes.h"

namespace {

class TransformTest : public ::testing::Test {
 protected:
  void SetUp() override { InitMatrixStack(128); }
  void TearDown() override {
    EXPECT_EQ(MatrixStackDepth(), 0);
    EXPECT_EQ(CurrentMatrix, IdentityMatrix);
    FreeMatrixStack();
  }
};

void ExpectRow(const Matrix4& m, int row, float a, float b, float c, float d) {
  EXPECT_NEAR(m.m[row * 4 + 0], a, 1e-6);
  EXPECT_NEAR(m.m[row * 4 + 1], b, 1e-6);
  EXPECT_NEAR(m.m[row * 4 + 2], c, 1e-6);
  EXPECT_NEAR(m.m[row * 4 + 3], d, 1e-6);
}

TEST_F(TransformTest, QuarterTurnsAndFullTurns) {
  Matrix4 m;
  m.RotateZ(16384);
  ExpectRow(m, 0, 0, 1, 0, 0);
  ExpectRow(m, 1, -1, 0, 0, 0);
  Matrix4 full;
  full.RotateZ(65536);
  EXPECT_EQ(full, IdentityMatrix);
  Matrix4 x;
  x.RotateX(16384);
  ExpectRow(x, 1, 0, 0, 1, 0);
  ExpectRow(x, 2, 0, -1, 0, 0);
  Matrix4 y;
  y.RotateY(16384 + 65536 * 3);  // only the low 16 bits count
  ExpectRow(y, 0, 0, 0, -1, 0);
  ExpectRow(y, 2, 1, 0, 0, 0);
}

TEST_F(TransformTest, RotationsAndCompositionOnRealPoints) {
  struct Case {
    int32_t ax, ay, az;
    float px, py, pz;
    int16_t x, y;  // after the rotation, then the translation (100.5, 200.5)
  };
  const Case cases[] = {
      {0, 0, 16384, 10, 0, 0, 100, 210},      // Z quarter: x axis to y
      {0, 0, 32768, 10, 20, 0, 90, 180},      // half turn
      {16384, 0, 0, 0, 0, 10, 100, 190},      // X quarter: z axis to -y
      {0, 16384, 0, 10, 0, 0, 100, 200},      // Y quarter: x axis to -z, leaving the plane
      {0, 16384, 0, 0, 0, 10, 110, 200},      // Y quarter: z axis to x
      {16384, 16384, 0, 0, 10, 0, 110, 200},  // X first (y to z), then Y (z to x)
      {0, 16384, 16384, 10, 0, 0, 100, 210},  // Z first (x to y), Y leaves y alone
      {8192, 0, 0, 0, 100, 0, 100, 271},      // an eighth about X: y shrinks to 70.7
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ax << " " << c.ay << " " << c.az);
    Matrix4 m;
    m.Translate(100.5f, 200.5f, 0);
    m.Rotate(c.ax, c.ay, c.az);
    const float p[3] = {c.px, c.py, c.pz};
    int16_t out[2];
    m.TransformPoint(p, out);
    EXPECT_EQ(out[0], c.x);
    EXPECT_EQ(out[1], c.y);
  }
}

TEST_F(TransformTest, ScaleKeepsTheTranslation) {
  Matrix4 m;
  m.Translate(5, 6, 7);
  m.Scale(2, 3, 4);
  EXPECT_EQ(m.m[12], 5);
  EXPECT_EQ(m.m[13], 6);
  EXPECT_EQ(m.m[14], 7);
  ExpectRow(m, 0, 2, 0, 0, 0);
  ExpectRow(m, 1, 0, 3, 0, 0);
  ExpectRow(m, 2, 0, 0, 4, 0);
}

TEST_F(TransformTest, TruncationIsDefinedForEveryInput) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float v;
    int16_t expect;
  } cases[] = {
      {-0.5f, 0},
      {2.9f, 2},
      {-2.9f, -2},
      {32767.9f, 32767},
      {32768.0f, -32768},
      {65537.5f, 1},
      {-32769.0f, 32767},
      {67108880.0f, 16},
      {1e30f, 0},
      {-1e30f, 0},
      {inf, 0},
      {-inf, 0},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(TruncToI16(c.v), c.expect);
  }
  // Against the remainder taken in double precision, over every float exponent and both signs, near
  // the int32 limits included.
  const auto reference = [](float v) -> int16_t {
    if (!std::isfinite(v)) return 0;
    const double low = std::fmod(std::trunc(static_cast<double>(v)), 65536.0);
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<int32_t>(low)));
  };
  uint32_t seed = 12345;
  for (int i = 0; i < 200000; ++i) {
    seed = seed * 1664525u + 1013904223u;
    float v;
    std::memcpy(&v, &seed, sizeof v);
    ASSERT_EQ(TruncToI16(v), reference(v)) << v;
  }
  for (float edge : {2147483648.0f, 2147483520.0f, -2147483648.0f, -2147483520.0f, 4294967296.0f, 65535.5f, -65536.0f})
    for (float lo = edge, hi = edge, k = 0; k < 4; ++k) {
      ASSERT_EQ(TruncToI16(lo), reference(lo)) << lo;
      ASSERT_EQ(TruncToI16(hi), reference(hi)) << hi;
      lo = std::nextafter(lo, -1e30f);
      hi = std::nextafter(hi, 1e30f);
    }
  EXPECT_EQ(TruncToI32(3e9), INT32_MAX);
  EXPECT_EQ(TruncToI32(-3e9), INT32_MIN);
  EXPECT_EQ(TruncToI32(-7.9), -7);
  EXPECT_EQ(TruncToI32(std::nan("")), 0);

  Matrix4 m;
  m.Translate(40000.25f, -0.5f, 0);
  const float origin[3] = {0, 0, 0};
  int16_t out[2];
  m.TransformPoint(origin, out);
  EXPECT_EQ(out[0], 40000 - 65536);
  EXPECT_EQ(out[1], 0);
}

TEST_F(TransformTest, ApplyTransformOrder) {
  TransformNode n;
  Matrix4 m;
  n.SetPos(100, 50);
  n.ApplyTransform(&m);  // default flags: only the position shows
  Matrix4 moved;
  moved.Translate(100, 50, 0);
  EXPECT_EQ(m, moved);

  // Minus the pivot, then scaled, then rotated, then moved to the position.
  n.SetPivot(10, 10, 0);
  n.SetScale(2, 2, 1);
  n.SetRotation(0, 0, 16384);
  n.SetTransformFlags(TransformNode::kUsePivot | TransformNode::kUseScale | TransformNode::kUseRotation);
  Matrix4 r;
  n.ApplyTransform(&r);
  const float pivot[3] = {10, 10, 0};
  const float right[3] = {20.25f, 10, 0};  // 10.25 right of the pivot: 20.5 after the scale
  int16_t out[2];
  r.TransformPoint(pivot, out);
  EXPECT_EQ(out[0], 100);
  EXPECT_EQ(out[1], 50);
  r.TransformPoint(right, out);
  EXPECT_EQ(out[0], 100);
  EXPECT_EQ(out[1], 70);  // turned onto the y axis
  n.ApplyTransform(nullptr);
  n.AccumulateState(nullptr);
}

TEST_F(TransformTest, AccumulateStateIgnoresTheFlags) {
  TransformNode n;
  n.SetPos(1, 2);
  n.SetPivot(3, 4, 5);
  n.SetScale(2, 3, 4);
  n.SetRotation(6, 7, 8);
  n.SetPreRotation(9, 10, 11);
  n.SetTransformFlags(0);
  TransformState s;
  n.AccumulateState(&s);
  n.AccumulateState(&s);
  EXPECT_EQ(s.position[1], 4);
  EXPECT_EQ(s.pivot[2], 10);
  EXPECT_EQ(s.scale[1], 9);
  EXPECT_EQ(s.rotation[0], 12);
  EXPECT_EQ(s.preRotation[2], 22);
}

TEST_F(TransformTest, LocalAndScreenPoints) {
  TransformGroup root;
  auto* group = new TransformGroup;
  auto* node = new TransformNode;
  root.AddChild(group);
  group->AddChild(node);
  node->SetPos(10.7f, 20.2f);
  Point p{0, 0};
  node->LocalToScreenPoints(&p, 1);
  EXPECT_EQ(p, (Point{10, 20}));

  // Only the position passes through the parents' transforms, not the node's own scale.
  group->SetPos(100, 50);
  group->SetScale(2, 2, 1);
  node->SetPos(10, 5);
  node->SetScale(5, 5, 1);
  Point pts[2] = {{0, 0}, {3, -4}};
  node->LocalToScreenPoints(pts, 2);
  EXPECT_EQ(pts[0], (Point{120, 60}));
  EXPECT_EQ(pts[1], (Point{123, 56}));
  node->ScreenToLocalPoints(pts, 2);
  EXPECT_EQ(pts[1], (Point{3, -4}));
  Rect r{0, 0, 8, 8};
  node->LocalToScreenRect(&r);
  EXPECT_EQ(r, (Rect{120, 60, 128, 68}));
  node->ScreenToLocalRect(&r);
  EXPECT_EQ(r, (Rect{0, 0, 8, 8}));
}

TEST_F(TransformTest, GroupBounds) {
  TransformGroup root;
  root.SetScale(1.5f, 2, 1);
  auto* group = new TransformGroup;
  root.AddChild(group);
  group->SetPos(10, 20);
  group->SetScale(2, 1, 1);
  group->SetSize(30, 25);
  Rect r;
  group->GetBounds(&r);
  EXPECT_EQ(r, (Rect{15, 40, 15 + 90, 40 + 50}));

  // A scale that takes a side past the int32 range ends the bounds at the range's end.
  group->SetScale(1e9f, 1e9f, 1);
  group->GetBounds(&r);
  EXPECT_EQ(r, (Rect{15, 40, INT32_MAX, INT32_MAX}));
}

TEST_F(TransformTest, HitTestTopmostFirst) {
  TransformGroup root;
  auto* group = new TransformGroup;
  root.AddChild(group);
  group->SetPos(10.9f, 20.9f);  // truncated to (10, 20)
  auto* low = new HitNode({0, 0, 50, 50});
  auto* high = new HitNode({20, 20, 40, 40});
  group->AddChild(low);
  group->AddChild(high);

  struct Case {
    Point in;
    Node* hit;
    Point after;
  };
  const Case cases[] = {
      {{35, 45}, high, {25, 25}},  // both hold it: the later child is on top
      {{15, 25}, low, {5, 5}},
      {{70, 90}, nullptr, {70, 90}},  // no hit: the point is restored
  };
  for (const Case& c : cases) {
    Point p = c.in;
    Node* result = reinterpret_cast<Node*>(1);
    EXPECT_EQ(root.HandleMessage(Msg::HitTest, ToArg(&p), ToArg(&result)), c.hit ? 1 : 0);
    EXPECT_EQ(result, c.hit);
    EXPECT_EQ(p, c.after);
  }
  group->Hide();
  Point p{35, 45};
  Node* result = nullptr;
  EXPECT_EQ(group->HandleMessage(Msg::HitTest, ToArg(&p), ToArg(&result)), 0);
  EXPECT_EQ(p, (Point{35, 45}));
}

// Records the current matrix's translation when drawn.
struct MatrixProbe : Node {
  std::vector<Point>* seen;
  explicit MatrixProbe(std::vector<Point>* s) : seen(s) {}
  void Draw(DrawContext*) override { seen->push_back({int32_t(CurrentMatrix.m[12]), int32_t(CurrentMatrix.m[13])}); }
};

TEST_F(TransformTest, DrawComposesAndRestoresTheMatrix) {
  std::vector<Point> seen;
  TransformGroup root;
  auto* a = new TransformGroup;
  auto* b = new TransformGroup;
  root.AddChild(a);
  root.AddChild(b);
  a->SetPos(10, 20);
  b->SetPos(1, 2);
  auto* inner = new TransformGroup;
  a->AddChild(inner);
  inner->SetPos(100, 200);
  inner->AddChild(new MatrixProbe(&seen));
  a->AddChild(new MatrixProbe(&seen));
  b->AddChild(new MatrixProbe(&seen));
  root.Draw(nullptr);
  EXPECT_EQ(seen, (std::vector<Point>{{110, 220}, {10, 20}, {1, 2}}));

  seen.clear();
  a->Hide();  // a hidden group draws none of its children
  root.Draw(nullptr);
  EXPECT_EQ(seen, (std::vector<Point>{{1, 2}}));
}

TEST_F(TransformTest, StackLimitsAreChecked) {
  InitMatrixStack(2);
  Matrix4 m;
  PushMatrix(&m);
  PushMatrix(&m);
  EXPECT_THROW(PushMatrix(&m), ExceptionHandle);
  PopMatrix(&m);
  PopMatrix(&m);
  EXPECT_THROW(PopMatrix(&m), ExceptionHandle);

  // Too deep a tree fails with an error and leaves the stack and the matrix as they were.
  TransformGroup root;
  TransformGroup* g = &root;
  for (int i = 0; i < 3; ++i) {
    auto* child = new TransformGroup;
    child->SetPos(1, 1);
    g->AddChild(child);
    g = child;
  }
  EXPECT_THROW(root.Draw(nullptr), ExceptionHandle);
  InitMatrixStack(128);
  root.Draw(nullptr);
}

TEST_F(TransformTest, RunHook) {
  static int runs;
  runs = 0;
  TransformGroup g;
  g.SetHook([](TransformNode*) { ++runs; });
  EXPECT_EQ(g.HandleMessage(Msg::RunHook, 0, 0), 0);
  g.Update();
  TransformNode n;
  n.SetHook(g.GetHook());
  EXPECT_EQ(n.HandleMessage(Msg::RunHook, 0, 0), 0);
  EXPECT_EQ(runs, 3);
}

}  // namespace
