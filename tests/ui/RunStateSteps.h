#pragma once
// Presses of the timer button, the clear button and the check box in turn, with the run state
// and the label each leaves: shared by the behaviour test and the peers' mouse-click test.

struct TRunStateStep {
    const char* press;  // "Button1", "sbClear" or "check box"
    bool running;
    const char* label;
};

inline constexpr TRunStateStep kRunStateSteps[] = {
    {"Button1", false, "STOP"},
    {"Button1", true, "in action"},
    {"Button1", false, "STOP"},
    {"sbClear", true, "in action"},
    {"Button1", false, "STOP"},
    {"check box", false, "STOP"},
    {"sbClear", true, "in action"},
    {"check box", true, "in action"},
};
