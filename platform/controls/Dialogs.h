#pragma once
// The toolkit's modal boxes. Implemented by each toolkit's folder (qt/, win32/).

#include <memory>
#include <string>

#include "platform/controls/MessageBox.h"

class TForm;

// The toolkit's modal warning box, owned by the form (see MessageBox.h for its answers).
std::unique_ptr<TMessageBox> CreateWarningBox(TForm& owner);

// The toolkit's modal error box for an error raised in a handler.
void ShowErrorBox(const std::string& text);
