#pragma once
// The lookup behind FormatSystemMessage: the system's text for a code in one language.

#include <cstdint>
#include <optional>
#include <string>

// The text in the language (0: the system's choice), in the ANSI code page; nothing when the
// system has none in that language within `capacity` wide characters, or the code page
// cannot hold it.
using TMessageText = std::optional<std::string> (*)(uint32_t code, uint32_t language, uint32_t capacity);

// FormatSystemMessage looks texts up through `text` from now on; nullptr puts the system's
// lookup back. For tests.
void SetMessageText(TMessageText text);
