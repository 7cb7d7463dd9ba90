// One contract for every line list: the plain list, the memo's lines and the list box's
// items count, hold and refuse lines alike.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Strings.h"
#include "platform/controls/TListBox.h"
#include "platform/controls/TMemo.h"
#include "tests/support/Lines.h"

namespace {

// A line list together with whatever owns it.
struct TListUnderTest {
    // Keeps whatever owns the lines alive for as long as the lines pointer is used. A
    // shared_ptr<void> can hold any owner type and still destroys it with the deleter of the type
    // it was made from.
    std::shared_ptr<void> owner;
    TStringList* lines;
};

// name becomes the suffix of each instantiated test's name. make builds a new, empty list each
// time it is called.
struct Implementation {
    const char* name;
    std::function<TListUnderTest()> make;
};

const Implementation kImplementations[] = {
    {"TStringList",
        [] {
            // The plain list owns itself, so the owner and the lines are the same object.
            auto list = std::make_shared<TStringList>();
            return TListUnderTest {list, list.get()};
        }},
    {"MemoLines",
        [] {
            auto memo = std::make_shared<TMemo>(nullptr);
            // The memo's and the list box's lines are members of their controls, so the control is
            // kept as the owner.
            return TListUnderTest {memo, &memo->Lines()};
        }},
    {"ListBoxItems",
        [] {
            auto list = std::make_shared<TListBox>(nullptr);
            return TListUnderTest {list, &list->Items()};
        }},
};

// steps are run on a fresh list, and lines holds the contents expected afterwards, in order.
struct Case {
    const char* name;
    std::function<void(TStringList&)> steps;
    std::vector<std::string> lines;
};

const Case kCases[] = {
    {"nothing added", [](TStringList&) {}, {}},
    {"a leading empty line", [](TStringList& s) { s.Add(""), s.Add("UDP"); }, {"", "UDP"}},
    {"empty lines only", [](TStringList& s) { s.Add(""), s.Add(""); }, {"", ""}},
    {"lines around an empty one", [](TStringList& s) { s.Add("a"), s.Add(""), s.Add("b"); }, {"a", "", "b"}},
    {"a trailing empty line", [](TStringList& s) { s.Add("a"), s.Add(""); }, {"a", ""}},
    {"Clear", [](TStringList& s) { s.Add("a"), s.Add("b"), s.Clear(); }, {}},
    {"Add after Clear", [](TStringList& s) { s.Add("a"), s.Clear(), s.Add(""), s.Add("c"); }, {"", "c"}},
    {"blanks kept", [](TStringList& s) { s.Add("  x  "); }, {"  x  "}},
};

class StringsContractTest : public ::testing::TestWithParam<Implementation> { };

TEST_P(StringsContractTest, CountAndStringsFollowTheLinesAddedAndRefuseIndexesOutOfRange)
{
    // Each case gets its own list from make, so no case sees lines left over from another.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const TListUnderTest list = GetParam().make();
        TStringList& lines = *list.lines;
        c.steps(lines);
        EXPECT_EQ(lines.Count(), static_cast<int>(c.lines.size()));
        EXPECT_EQ(LinesOf(lines), c.lines);
        // Count() is one past the last valid index. With no lines it is 0, so Strings(0) must
        // throw as well.
        EXPECT_THROW(lines.Strings(lines.Count()), std::out_of_range);
        EXPECT_THROW(lines.Strings(-1), std::out_of_range);
    }
}

// For example, the memo's run is named
// EveryLineList/StringsContractTest.CountAndStringsFollowTheLinesAddedAndRefuseIndexesOutOfRange/MemoLines.
INSTANTIATE_TEST_SUITE_P(EveryLineList, StringsContractTest, ::testing::ValuesIn(kImplementations),
    [](const ::testing::TestParamInfo<Implementation>& info) { return std::string(info.param.name); });

}  // namespace
