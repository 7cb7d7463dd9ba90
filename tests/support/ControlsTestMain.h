#pragma once
// What the controls' test entry offers the tests: waiting with the message loop running, with
// no toolkit type in sight.

#include <functional>

// Dispatches messages until the condition holds or the time is up; returns the condition.
bool WaitFor(const std::function<bool()>& condition, int milliseconds);
// Dispatches messages for the time.
void WaitMs(int milliseconds);
