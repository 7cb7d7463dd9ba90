#pragma once
// The application object: sets up the toolkit, shows the main window and runs the message
// loop. Implemented by each toolkit's folder (qt/, win32/).

#include <memory>

class TForm;

enum class TDisplay {
    Screen,  // the user's display
    Offscreen,  // no display: windows are built but never shown (tools, benches, tests)
};

class TApplication final {
public:
    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Sets up the toolkit. When that fails, prints one line on stderr and ends the program with
    // status 1: "portulon: no display found (set DISPLAY, or run under xvfb-run)" when no
    // display can be reached, else what failed.
    void Initialize(TDisplay display = TDisplay::Screen);
    // Shows the main window and dispatches messages until it is closed; returns the exit status.
    int Run(TForm& mainForm);
    // Dispatches the messages that are waiting, then returns.
    void ProcessMessages();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
