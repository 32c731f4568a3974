// 4x4 float matrices for row vectors: a point is (x, y, z, 1) x M, so the translation sits in m12 to
// m14. Every operation multiplies on the left. Angles are 16-bit units, 65536 to a full turn; only
// their low 16 bits count.
#pragma once
#include <cstdint>

// Radians per angle unit, held at single precision as the transforms use it.
constexpr float kAngleUnit = 9.58738019e-05f;

struct Matrix4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  // T x M: row 3 += x row 0 + y row 1 + z row 2.
  void Translate(float x, float y, float z);
  void TranslateVec(const float* v) { Translate(v[0], v[1], v[2]); }
  void RotateX(int32_t angle);
  void RotateY(int32_t angle);
  void RotateZ(int32_t angle);
  // Y, then X, then Z: a point is turned about Z first, then X, then Y.
  void Rotate(int32_t x, int32_t y, int32_t z);
  // Rows 0 to 2: column 0 times x, column 1 times y, column 2 times z.
  void Scale(float x, float y, float z);
  void ScaleVec(const float* v) { Scale(v[0], v[1], v[2]); }
  // x and y of the point through the matrix, truncated toward zero to 16 bits.
  void TransformPoint(const float* point, int16_t* out) const;

  friend bool operator==(const Matrix4&, const Matrix4&) = default;
};

// The radian value of an angle in 16-bit units.
double AngleToRadians(int32_t angle);
