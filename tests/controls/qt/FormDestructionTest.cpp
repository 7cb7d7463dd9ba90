// Each control's widget has one owner, its peer. A form and its controls come down cleanly
// in either order (the sanitizers watch the destruction).

#include <gtest/gtest.h>

#include <QPointer>
#include <memory>

#include "platform/controls/TButton.h"
#include "platform/controls/TCheckBox.h"
#include "platform/controls/TMemo.h"
#include "platform/controls/TStringGrid.h"
#include "tests/controls/qt/TestForm.h"

namespace {

TEST(FormDestructionTest, ControlsThatOutliveTheirFormKeepTheirWidgetsUntilTheyGo)
{
    auto form = std::make_unique<TTestForm>();
    auto grid = std::make_unique<TStringGrid>(form.get(), 7);
    auto memo = std::make_unique<TMemo>(form.get());
    auto box = std::make_unique<TCheckBox>(form.get());
    auto button = std::make_unique<TButton>(form.get());
    ASSERT_TRUE(ShowForm(*form));
    grid->SetRowCount(3);
    memo->Lines().Add("queued for the next turn of the event loop");
    const QPointer<QWidget> gridWidget = WidgetOf(*grid);

    form.reset();  // the Qt parent of every control's widget goes first
    EXPECT_EQ(grid->Parent(), nullptr);
    ASSERT_FALSE(gridWidget.isNull());
    grid->SetCells(0, 2, "still shown");
    box->Click();
    QCoreApplication::processEvents();

    grid.reset();
    EXPECT_TRUE(gridWidget.isNull());
    memo.reset();
    box.reset();
    button.reset();
    QCoreApplication::processEvents();
}

TEST(FormDestructionTest, AFormGoesWithItsControlsInTheUsualOrder)
{
    auto form = std::make_unique<TTestForm>();
    auto grid = std::make_unique<TStringGrid>(form.get(), 7);
    ASSERT_TRUE(ShowForm(*form));
    const QPointer<QWidget> formWidget = WidgetOf(*form);
    const QPointer<QWidget> gridWidget = WidgetOf(*grid);
    grid.reset();
    EXPECT_TRUE(gridWidget.isNull());
    EXPECT_EQ(form->Controls().size(), 0u);
    form.reset();
    EXPECT_TRUE(formWidget.isNull());
}

}  // namespace
