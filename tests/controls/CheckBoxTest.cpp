#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <vector>

#include "platform/controls/TCheckBox.h"

namespace {

class CheckBoxTest : public ::testing::Test {
protected:
    CheckBoxTest()
    {
        box.SetBounds(0, 0, 140, 20);
        parent.show();
        box.SetChecked(true);  // before binding: no event
        box.OnClick = [this](TObject* sender) {
            EXPECT_EQ(sender, &box);
            seen.push_back(box.State());
        };
    }
    QWidget parent;
    TCheckBox box {&parent};
    std::vector<TCheckBoxState> seen;
};

TEST_F(CheckBoxTest, OnClickIsRaisedOnEveryChangeOfStateWithTheNewState)
{
    box.SetState(cbUnchecked);
    box.SetState(cbUnchecked);
    box.SetState(cbGrayed);
    box.SetChecked(true);
    EXPECT_EQ(seen, (std::vector<TCheckBoxState> {cbUnchecked, cbGrayed, cbChecked}));
}

TEST_F(CheckBoxTest, ClicksAlternateBetweenCheckedAndUncheckedWithoutAllowGrayed)
{
    EXPECT_FALSE(box.AllowGrayed());
    box.SetState(cbGrayed);
    seen.clear();
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(box.Box(), Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_EQ(seen, (std::vector<TCheckBoxState> {cbChecked, cbUnchecked, cbChecked}));
}

}  // namespace
