// Each control's window has one owner, its peer. A form and its controls come down cleanly in
// either order: controls that outlive their form keep their windows, standing alone.

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "platform/controls/TButton.h"
#include "platform/controls/TCheckBox.h"
#include "platform/controls/TMemo.h"
#include "platform/controls/TStringGrid.h"
#include "tests/controls/win32/PeerFixture.h"

namespace {

class TTestForm final : public TForm {
public:
    TTestForm() { SetClientSize(400, 300); }
};

// Runs every message already queued on this thread, returning as soon as the queue is empty rather
// than waiting for more.
void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

TEST(FormDestructionTest, ControlsThatOutliveTheirFormKeepTheirWindowsUntilTheyGo)
{
    App();
    auto form = std::make_unique<TTestForm>();
    auto grid = std::make_unique<TStringGrid>(form.get(), 7);
    auto memo = std::make_unique<TMemo>(form.get());
    auto box = std::make_unique<TCheckBox>(form.get());
    auto button = std::make_unique<TButton>(form.get());
    form->Show();
    grid->SetRowCount(3);
    memo->Lines().Add("shown at the next turn of the message loop");
    // Taken while the form still stands, so that the window can be checked once the form is gone.
    const HWND gridWindow = HandleOf(*grid);

    form.reset();  // the form's window goes first
    EXPECT_EQ(grid->Parent(), nullptr);
    ASSERT_TRUE(IsWindow(gridWindow));
    // Each call goes to a control whose form is gone: cells, a click and new bounds must all work
    // on a window that stands alone.
    grid->SetCells(0, 2, "still shown");
    box->Click();
    grid->SetBounds(1, 1, 200, 100);
    // Runs what those calls queued, the memo's added line among them, while no form is there.
    Pump();

    grid.reset();
    EXPECT_FALSE(IsWindow(gridWindow));
    memo.reset();
    box.reset();
    button.reset();
    Pump();
}

TEST(FormDestructionTest, AFormGoesWithItsControlsInTheUsualOrder)
{
    App();
    auto form = std::make_unique<TTestForm>();
    auto grid = std::make_unique<TStringGrid>(form.get(), 7);
    form->Show();
    const HWND formWindow = HandleOf(*form);
    const HWND gridWindow = HandleOf(*grid);
    // The usual order: the control goes first, taking its window with it and leaving the form's
    // list of controls empty before the form itself goes.
    grid.reset();
    EXPECT_FALSE(IsWindow(gridWindow));
    EXPECT_EQ(form->Controls().size(), 0u);
    form.reset();
    EXPECT_FALSE(IsWindow(formWindow));
}

}  // namespace
