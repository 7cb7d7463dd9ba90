#include "ui/resources/Pictures.h"

// Names of the resources in portulon.rc.
namespace Pictures {

const char ClearGlyph[] = "CLEAR";
const char ClearGlyphDisabled[] = "CLEARDISABLED";
const char AppIcon[] = "PORTULON";

}  // namespace Pictures
