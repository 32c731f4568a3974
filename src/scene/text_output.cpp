/*
 * Parses text into a heap-held token array that lives until DrawTokens returns or throws.
 */
#include "scene/text_output.h"

#include <memory>

void TextOutput::Print(const void* owner, uint32_t rgb, int32_t delayMs, std::string_view text, CharCallback callback,
                       void* data, HeroNameCodes codes) {
  auto tokens = std::make_unique<MessageTokenArray>();
  ParseMessageText(owner, *tokens, text, codes);
  DrawTokens(owner, rgb, delayMs, tokens->data(), callback, data);
}
