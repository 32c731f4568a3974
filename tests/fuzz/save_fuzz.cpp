// Decodes arbitrary bytes as a slot file and as save00.dat; whatever decodes must encode to a file
// that decodes to the same contents.
#include <cstdint>
#include <cstring>

#include "game/global_save.h"
#include "game/save_slot_format.h"

namespace {
void Check(bool condition) {
  // The trap stops the process on the spot in every build, unlike assert, so the fuzzer keeps the
  // input that broke the rule.
  if (!condition) __builtin_trap();
}

// Takes the count from a and indexes b with it, so both must hold equally many blocks. strcmp
// stops at the terminator, so bytes after a name's end do not count as a difference.
bool SameBlocks(const SaveSlotData& a, const SaveSlotData& b) {
  for (size_t i = 0; i < a.blocks.size(); ++i)
    if (a.blocks[i].kind != b.blocks[i].kind || std::strcmp(a.blocks[i].name, b.blocks[i].name) != 0) return false;
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  if (std::optional<SaveSlotData> slot = DecodeSaveSlot(bytes, nullptr)) {
    // Compares decoded contents, not bytes: the encoder need not reproduce the input file, only
    // write one that reads back equal.
    std::optional<SaveSlotData> again = DecodeSaveSlot(EncodeSaveSlot(*slot), nullptr);
    Check(again.has_value());
    Check(again->page == slot->page && again->backLog == slot->backLog && again->variables == slot->variables);
    Check(SameBlocks(*again, *slot) && again->thumbnail == slot->thumbnail);
  }
  // The same bytes go through both decoders, so one input can exercise either format.
  if (std::optional<GlobalSaveContents> global = DecodeGlobalSave(bytes)) {
    std::optional<GlobalSaveContents> again = DecodeGlobalSave(EncodeGlobalSave(*global));
    Check(again.has_value());
    Check(again->lastSlot == global->lastSlot && again->heroName1 == global->heroName1);
    Check(again->pageRead == global->pageRead && again->sceneFlags == global->sceneFlags);
    Check(again->seenBackgrounds == global->seenBackgrounds);
  }
  return 0;
}
