#include "scene/matrix4.h"

#include <cmath>

#include "scene/truncate.h"

double AngleToRadians(int32_t angle) { return static_cast<double>(static_cast<float>(angle & 0xFFFF) * kAngleUnit); }

namespace {
// Rows a and b become c a + s b and c b - s a.
void TurnRows(float* m, int a, int b, int32_t angle) {
  const double rad = AngleToRadians(angle);
  const double c = std::cos(rad);
  const double s = std::sin(rad);
  float* ra = m + a * 4;
  float* rb = m + b * 4;
  for (int i = 0; i < 4; ++i) {
    const double va = ra[i];
    const double vb = rb[i];
    ra[i] = static_cast<float>(c * va + s * vb);
    rb[i] = static_cast<float>(c * vb - s * va);
  }
}
}  // namespace

void Matrix4::Translate(float x, float y, float z) {
  for (int i = 0; i < 4; ++i) m[12 + i] += x * m[i] + y * m[4 + i] + z * m[8 + i];
}

void Matrix4::RotateX(int32_t angle) { TurnRows(m, 1, 2, angle); }
// r0' = c r0 - s r2 and r2' = c r2 + s r0: the same turn with the rows' roles exchanged.
void Matrix4::RotateY(int32_t angle) { TurnRows(m, 2, 0, angle); }
void Matrix4::RotateZ(int32_t angle) { TurnRows(m, 0, 1, angle); }

void Matrix4::Rotate(int32_t x, int32_t y, int32_t z) {
  RotateY(y);
  RotateX(x);
  RotateZ(z);
}

void Matrix4::Scale(float x, float y, float z) {
  for (int row = 0; row < 3; ++row) {
    m[row * 4 + 0] *= x;
    m[row * 4 + 1] *= y;
    m[row * 4 + 2] *= z;
  }
}

void Matrix4::TransformPoint(const float* p, int16_t* out) const {
  out[0] = TruncToI16(p[0] * m[0] + p[1] * m[4] + p[2] * m[8] + m[12]);
  out[1] = TruncToI16(p[0] * m[1] + p[1] * m[5] + p[2] * m[9] + m[13]);
}
