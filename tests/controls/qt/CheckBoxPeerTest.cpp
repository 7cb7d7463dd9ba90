/*
 * Drives the Qt check box behind a TCheckBox on a shown test form. State and caption set on the
 * control must appear on the widget, and mouse clicks and the space key must change the state and
 * raise OnClick. The fixture records the control's state at each OnClick in seen, so the tests
 * compare sequences of states.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>
#include <vector>

#include "platform/controls/TCheckBox.h"
#include "tests/controls/qt/TestForm.h"

namespace {

class CheckBoxPeerTest : public ::testing::Test {
protected:
    CheckBoxPeerTest()
    {
        box.SetBounds(0, 0, 140, 20);
        box.SetCaption("Show Listening Ports");
        box.SetChecked(true);  // before binding: no event
        box.OnClick = [this](TObject* sender) {
            EXPECT_EQ(sender, &box);
            // State() is read inside the handler, so each entry is the state after that click.
            seen.push_back(box.State());
        };
        // The form is shown here so that the widget is exposed before any test sends it input.
        EXPECT_TRUE(ShowForm(form));
    }
    QCheckBox& Box() { return *QtWidget<QCheckBox>(box); }

    TTestForm form;
    TCheckBox box {&form};
    std::vector<TCheckBoxState> seen;
};

TEST_F(CheckBoxPeerTest, TheBoxShowsTheControlsStateAndCaption)
{
    const std::pair<TCheckBoxState, Qt::CheckState> states[] = {
        {cbUnchecked, Qt::Unchecked}, {cbGrayed, Qt::PartiallyChecked}, {cbChecked, Qt::Checked}};
    for (const auto& [state, shown] : states) {
        box.SetState(state);
        EXPECT_EQ(Box().checkState(), shown) << state;
    }
    EXPECT_EQ(Box().text(), "Show Listening Ports");
}

TEST_F(CheckBoxPeerTest, MouseClicksAlternateBetweenCheckedAndUncheckedWithoutAllowGrayed)
{
    // The test starts from grayed, and seen is cleared so that anything recorded while setting it
    // up does not count.
    box.SetState(cbGrayed);
    seen.clear();
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(&Box(), Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_EQ(seen, (std::vector<TCheckBoxState> {cbChecked, cbUnchecked, cbChecked}));
    EXPECT_EQ(Box().checkState(), Qt::Checked);
}

TEST_F(CheckBoxPeerTest, SpaceTogglesTheFocusedBox)
{
    Box().setFocus();
    // The box starts checked from the fixture, so the first space unchecks it and the second
    // checks it again.
    QTest::keyClick(&Box(), Qt::Key_Space);
    QTest::keyClick(&Box(), Qt::Key_Space);
    EXPECT_EQ(seen, (std::vector<TCheckBoxState> {cbUnchecked, cbChecked}));
}

}  // namespace
