// Little-endian field writer and bounded reader for the save files: every field is laid out byte by
// byte, so the stored layout never depends on how the compiler arranges a struct.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class SaveWriter {
 public:
  explicit SaveWriter(size_t expected = 0) { bytes_.reserve(expected); }
  void U8(uint8_t v) { bytes_.push_back(v); }
  void U16(uint16_t v) {
    U8(uint8_t(v));
    U8(uint8_t(v >> 8));
  }
  void U32(uint32_t v) {
    U16(uint16_t(v));
    U16(uint16_t(v >> 16));
  }
  void I32(int32_t v) { U32(uint32_t(v)); }
  void Bytes(const void* data, size_t n) {
    if (n == 0) return;
    const size_t at = bytes_.size();
    bytes_.resize(at + n);
    std::memcpy(bytes_.data() + at, data, n);
  }
  void Zeros(size_t n) { bytes_.resize(bytes_.size() + n, 0); }
  // The text (cut at an inner NUL, which would end it anyway) and its terminating NUL.
  void CString(std::string_view text) {
    Bytes(text.data(), text.substr(0, text.find('\0')).size());
    U8(0);
  }
  // Text in a zero-filled field of n bytes, keeping at least one NUL at its end.
  void Field(std::string_view text, size_t n) {
    const size_t used = std::min(text.substr(0, text.find('\0')).size(), n - 1);
    const size_t at = bytes_.size();
    bytes_.resize(at + n, 0);
    if (used != 0) std::memcpy(bytes_.data() + at, text.data(), used);
  }
  size_t Size() const { return bytes_.size(); }
  std::vector<uint8_t>& Data() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// Reads fields in order; a read past the end fails and every later read fails too.
class SaveReader {
 public:
  explicit SaveReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool Ok() const { return ok_; }
  size_t Position() const { return pos_; }
  size_t Remaining() const { return ok_ ? bytes_.size() - pos_ : 0; }

  bool Seek(size_t position) {
    if (!ok_ || position > bytes_.size()) return ok_ = false;
    pos_ = position;
    return true;
  }
  uint8_t U8() {
    uint8_t v = 0;
    Bytes(&v, 1);
    return v;
  }
  uint16_t U16() {
    uint8_t b[2] = {};
    Bytes(b, 2);
    return uint16_t(b[0] | (b[1] << 8));
  }
  uint32_t U32() {
    uint8_t b[4] = {};
    Bytes(b, 4);
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
  }
  int32_t I32() { return int32_t(U32()); }
  bool Bytes(void* out, size_t n) {
    if (!ok_ || n > bytes_.size() - pos_) return ok_ = false;
    std::memcpy(out, bytes_.data() + pos_, n);
    pos_ += n;
    return true;
  }
  // A zero-filled text field of n bytes: the text up to its first NUL, or all n bytes without one.
  std::string Field(size_t n) {
    if (!ok_ || n > bytes_.size() - pos_) {
      ok_ = false;
      return {};
    }
    const auto* start = reinterpret_cast<const char*>(bytes_.data() + pos_);
    pos_ += n;
    return std::string(start, strnlen(start, n));
  }
  // A string up to its NUL, which must lie inside the data and within limit bytes of text.
  bool CString(std::string* out, size_t limit) {
    if (!ok_) return false;
    const size_t room = std::min(bytes_.size() - pos_, limit + 1);
    const auto* start = bytes_.data() + pos_;
    const void* nul = std::memchr(start, 0, room);
    if (!nul) return ok_ = false;
    const size_t length = size_t(static_cast<const uint8_t*>(nul) - start);
    out->assign(reinterpret_cast<const char*>(start), length);
    pos_ += length + 1;
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
  bool ok_ = true;
};
