/*
 * Gives tests a scratch folder, a collector of debug lines and a text conversion. The first two
 * work by lifetime: the constructor sets up and the destructor undoes it.
 */
#include "support/test_support.h"

#include <unistd.h>

#include <fstream>
#include <random>

#include "platform/cp932.h"
#include "platform/debug_output.h"

TempDir::TempDir() {
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  for (;;) {
    path_ = base / ("sn-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    // False means the name is taken, so another is tried; other errors throw and end the loop.
    if (std::filesystem::create_directory(path_)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code form reports failure without throwing, which a destructor must not do.
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(std::string_view relative, std::string_view bytes) const {
  auto full = path_ / std::filesystem::path(std::string(relative));
  std::filesystem::create_directories(full.parent_path());
  std::ofstream out(full, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return full.string();
}

DebugCapture::DebugCapture() {
  // The sink holds this object's address, so the destructor has to unhook it.
  SetDebugSink([this](std::string_view line) { lines_.emplace_back(line); });
}
DebugCapture::~DebugCapture() { SetDebugSink(nullptr); }

std::string DebugCapture::All() const {
  std::string all;
  for (const auto& l : lines_) all += l;
  return all;
}

std::string Sjis(std::string_view utf8) { return Utf8ToCp932(utf8); }
