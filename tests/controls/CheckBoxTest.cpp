/*
 * Tests TCheckBox's state changes and clicks through its OnClick event. The fixture checks the box
 * before binding the handler, so that change is never seen; the handler then records each state it
 * observes, and each test compares that list in order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/controls/TCheckBox.h"

namespace {

class CheckBoxTest : public ::testing::Test {
protected:
    CheckBoxTest()
    {
        box.SetChecked(true);  // before binding: no event
        box.OnClick = [this](TObject* sender) {
            EXPECT_EQ(sender, &box);
            seen.push_back(box.State());
        };
    }
    TCheckBox box {nullptr};
    std::vector<TCheckBoxState> seen;
};

TEST_F(CheckBoxTest, OnClickIsRaisedOnEveryChangeOfStateWithTheNewState)
{
    box.SetState(cbUnchecked);
    // Setting the same state again raises no event, so cbUnchecked appears once in the expected
    // list.
    box.SetState(cbUnchecked);
    box.SetState(cbGrayed);
    box.SetChecked(true);
    EXPECT_EQ(seen, (std::vector<TCheckBoxState> {cbUnchecked, cbGrayed, cbChecked}));
}

TEST_F(CheckBoxTest, ClicksAlternateBetweenCheckedAndUncheckedWithoutAllowGrayed)
{
    EXPECT_FALSE(box.AllowGrayed());
    // From cbGrayed without AllowGrayed, the first click goes to cbChecked.
    box.SetState(cbGrayed);
    seen.clear();
    for (int i = 0; i < 3; ++i)
        box.Click();
    EXPECT_EQ(seen, (std::vector<TCheckBoxState> {cbChecked, cbUnchecked, cbChecked}));
}

TEST_F(CheckBoxTest, WithAllowGrayedClicksWalkThroughAllThreeStates)
{
    box.SetAllowGrayed(true);
    box.SetState(cbUnchecked);
    seen.clear();
    for (int i = 0; i < 3; ++i)
        box.Click();
    EXPECT_EQ(seen, (std::vector<TCheckBoxState> {cbGrayed, cbChecked, cbUnchecked}));
}

}  // namespace
