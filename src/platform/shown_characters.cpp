#include "platform/shown_characters.h"

#include <array>
#include <atomic>
#include <cstdint>

#include "platform/cp932.h"

namespace {

// One bit per character of the basic plane (all that CP932 and the menu font reach); any thread
// may note text, so the bits are atomic and a note costs one load when the character is known.
std::array<std::atomic<uint64_t>, 0x10000 / 64> shown{};
std::atomic<bool> added{false};

}  // namespace

void NoteShownCharacter(char32_t c) {
  if (c == 0 || c >= 0x10000) return;
  std::atomic<uint64_t>& word = shown[c / 64];
  uint64_t bit = uint64_t(1) << (c % 64);
  if (word.load(std::memory_order_relaxed) & bit) return;
  if (!(word.fetch_or(bit, std::memory_order_relaxed) & bit)) added.store(true, std::memory_order_release);
}

void NoteShownUtf8(std::string_view s) {
  for (char32_t c : Utf8ToUtf32(s)) NoteShownCharacter(c);
}

bool TakeShownCharacters(std::vector<char32_t>* all) {
  if (!added.exchange(false, std::memory_order_acquire)) return false;
  all->clear();
  for (size_t w = 0; w < shown.size(); ++w) {
    uint64_t bits = shown[w].load(std::memory_order_relaxed);
    for (; bits; bits &= bits - 1) all->push_back(char32_t(w * 64 + size_t(__builtin_ctzll(bits))));
  }
  return true;
}
