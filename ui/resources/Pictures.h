#pragma once

// Names of the pictures that portulon_resources links in: Qt resource paths (Pictures.cpp) on
// Linux, resource names of portulon.rc (PicturesWin32.cpp) on Windows.
namespace Pictures {

extern const char ClearGlyph[];  // 16x16, the "Clear History" button in every state but disabled
extern const char ClearGlyphDisabled[];  // 16x16, the same glyph greyed, for the disabled button
extern const char AppIcon[];  // 32x32, the window icon

}  // namespace Pictures
