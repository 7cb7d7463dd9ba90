#pragma once
// The modal warning box with one OK button, as a seam: the window asks it, tests answer it.

#include <string>

enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

class TMessageBox {
public:
    virtual ~TMessageBox() = default;
    // Shows the text (a CR starts a new line) and waits for the answer: mrOk for the OK
    // button, Enter or Escape, mrCancel when the box is closed by its close box.
    virtual TModalResult ShowWarning(const std::string& text) = 0;
};
