/*
 * Gives each picture name its path in the linked resource bundle.
 */
#include "ui/resources/Pictures.h"

namespace Pictures {

const char ClearGlyph[] = ":/portulon/clear.xpm";
const char ClearGlyphDisabled[] = ":/portulon/clear-disabled.xpm";
const char AppIcon[] = ":/portulon/portulon.xpm";

}  // namespace Pictures
