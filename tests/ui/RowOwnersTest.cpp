// The row hint: a grid row's texts read back into its connection, the owner's text, and
// the lookup made only when a row's hint is asked, once per row while the row shows the same
// connection and its answer holds; an answer that names no program grows old.

#include "ui/RowOwners.h"
#include "platform/owners/fake/FakeConnectionOwners.h"
#include "tests/support/OwnersPrinting.h"
#include "tests/ui/FormFixture.h"

namespace {

using owners::TConnectionEnds;
using owners::TConnectionOwner;
using owners::TOwnerState;
using owners::TSocketUser;

TConnectionOwner NotVisible(TSocketUser user, const std::string& name)
{
    TConnectionOwner owner = owners::NoOwner(TOwnerState::NotVisible);
    owner.User = user;
    owner.UserName = name;
    return owner;
}

TEST(ConnectionOfRow, ReadsTheConnectionBackFromTheRowsTexts)
{
    struct Case {
        std::array<const char*, 5> texts;
        std::optional<TConnectionEnds> ends;
    };
    const uint32_t loopback = fake::Address(127, 0, 0, 1);
    const uint32_t remote = fake::Address(10, 0, 0, 138);
    const Case cases[] = {
        {{"127.  0.  0.  1", "8080", "...", "...", "listening"},
            TConnectionEnds {loopback, 8080, 0, 0, true}},
        {{"  0.  0.  0.  0", "LOCSVC", "...", "...", "listening"},
            TConnectionEnds {fake::Address(0, 0, 0, 0), 135, 0, 0, true}},
        {{"127.  0.  0.  1", "LOOPBACK", "...", "...", "listening"},
            TConnectionEnds {loopback, 0, 0, 0, true}},
        {{"127.  0.  0.  1", "49152", " 10.  0.  0.138", "HTTP", "established"},
            TConnectionEnds {loopback, 49152, remote, 80, false}},
        {{"127.  0.  0.  1", "FTP ", " 10.  0.  0.138", "  99", "established"},
            TConnectionEnds {loopback, 20, remote, 99, false}},
        // Rows that show no connection, and texts no refresh writes.
        {{"LISTENING PORTS", "  ON", "", "", ""}, std::nullopt},
        {{"LISTENING PORTS", "  OFF", "", "", ""}, std::nullopt},
        {{"", "", "", "", ""}, std::nullopt},
        {{"127.  0.  0.  1", "8080", "...", "...", "time_wait"}, std::nullopt},
        {{"127.  0.  0.  1", "8080", "...", "...", "established"}, std::nullopt},
        {{"127.  0.  0.  1", "8080", " 10.  0.  0.138", "HTTP", "listening"}, std::nullopt},
        {{"127.  0.  0.  1", "8080", "...", "HTTP", "listening"}, std::nullopt},
        {{"127.0.0.1", "8080", "...", "...", "listening"}, std::nullopt},
        {{"127.  0.  0.  1", "  80", "...", "...", "listening"}, std::nullopt},
        {{"127.  0.  0.  1", "8080", " 10.  0.  0.138", "", "established"}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConnectionOfRow(c.texts[0], c.texts[1], c.texts[2], c.texts[3], c.texts[4]), c.ends)
            << c.texts[0] << '|' << c.texts[1] << '|' << c.texts[2] << '|' << c.texts[3] << '|' << c.texts[4];
    }
}

TEST(OwnerHintText, NamesTheProgramOrSaysPlainlyWhyNot)
{
    struct Case {
        TConnectionOwner owner;
        std::string text;
    };
    const Case cases[] = {
        {owners::FoundOwner(1234, "sshd", "/usr/sbin/sshd"), "pid 1234: sshd\n/usr/sbin/sshd"},
        {owners::FoundOwner(77, "prog", "C:\\Program Files\\Prog\\prog.exe"),
            "pid 77: prog\nC:\\Program Files\\Prog\\prog.exe"},
        {owners::FoundOwner(5, "gone", ""), "pid 5: gone"},
        {owners::FoundOwner(4, "System", ""), "pid 4: System"},
        {NotVisible(TSocketUser::Own, ""), "owner not visible (a process of yours that cannot be read)"},
        {NotVisible(TSocketUser::Other, "root"), "owner not visible (socket of user root)"},
        {NotVisible(TSocketUser::Other, "4243"), "owner not visible (socket of user 4243)"},
        {NotVisible(TSocketUser::Other, "x\x1B[2J"), "owner not visible (socket of user x<U+001B>[2J)"},
        {owners::NoOwner(TOwnerState::NotVisible, 1234),
            "pid 1234: owner not visible (no access to the process)"},
        {owners::NoOwner(TOwnerState::NotVisible, 0, owners::THiddenProcess::NoPid),
            "owner not visible (the system names no process)"},
        {owners::NoOwner(TOwnerState::NotVisible, 1234, owners::THiddenProcess::IdReused),
            "owner not visible (pid 1234 has ended; a later process has its id)"},
        // Names and paths chosen by whoever runs the process forge no line and turn no text.
        {owners::FoundOwner(66, "nc\npid 1: sshd", "/tmp/x\n/usr/sbin/sshd"),
            "pid 66: nc<U+000A>pid 1: sshd\n/tmp/x<U+000A>/usr/sbin/sshd"},
        {owners::FoundOwner(67, "evil\xE2\x80\xAEgpj.exe", "C:\\t\\evil\xE2\x80\xAEgpj.exe"),
            "pid 67: evil<U+202E>gpj.exe\nC:\\t\\evil<U+202E>gpj.exe"},
        {owners::NoOwner(TOwnerState::Closed), "connection closed"},
        {owners::NoOwner(TOwnerState::Unknown), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OwnerHintText(c.owner), c.text);
}

class RowOwnersTest : public FormTest {
protected:
    RowOwnersTest()
    {
        owners::fake::Reset();
        fake::SetTcpRows({Listener(fake::Address(127, 0, 0, 1), 8080),
            Established(fake::Address(127, 0, 0, 1), 49152, fake::Address(127, 0, 0, 1), 8080)});
        owners::fake::SetOwner(listener, owners::FoundOwner(321, "server", "/opt/server"));
        owners::fake::SetOwner(client, NotVisible(TSocketUser::Other, "root"));
        step = std::chrono::seconds(1);  // each refresh writes its rows with a new time
    }
    ~RowOwnersTest() override { owners::fake::Reset(); }

    std::string Hint(int row) const { return form->sgConnHist->RowHint(row); }
    size_t Lookups() const { return owners::fake::Lookups().size(); }

    const TConnectionEnds listener {fake::Address(127, 0, 0, 1), 8080, 0, 0, true};
    const TConnectionEnds client {
        fake::Address(127, 0, 0, 1), 49152, fake::Address(127, 0, 0, 1), 8080, false};
};

TEST_F(RowOwnersTest, ARefreshLooksNothingUpAndEachRowsHintLooksItsConnectionUpOnce)
{
    form->TimerTimer(nullptr);
    ASSERT_EQ(RowCount(), 4);  // marker, listener, client, open row
    EXPECT_EQ(Lookups(), 0u);

    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(Hint(0), "");
        EXPECT_EQ(Hint(1), "pid 321: server\n/opt/server");
        EXPECT_EQ(Hint(2), "owner not visible (socket of user root)");
        EXPECT_EQ(Hint(3), "");
    }
    EXPECT_EQ(owners::fake::Lookups(), (std::vector<TConnectionEnds> {listener, client}));
}

TEST_F(RowOwnersTest, ARefreshNeverAsksForARowsHint)
{
    int asked = 0;
    form->sgConnHist->OnRowHint = [&asked, wired = form->sgConnHist->OnRowHint](int row) {
        ++asked;
        return wired(row);
    };
    fake::SetTcpRows(DistinctConnections(50));
    form->TimerTimer(nullptr);
    form->sbClearClick(nullptr);
    form->cbShowListeners->SetChecked(false);
    form->TimerTimer(nullptr);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Lookups(), 0u);
}

TEST_F(RowOwnersTest, ARepeatAfterARefreshOnlyChecksThatTheAnswerHolds)
{
    form->TimerTimer(nullptr);
    ASSERT_EQ(Hint(1), "pid 321: server\n/opt/server");
    ASSERT_EQ(Hint(2), "owner not visible (socket of user root)");
    for (int refresh = 0; refresh < 3; ++refresh) {
        form->TimerTimer(nullptr);
        EXPECT_EQ(Hint(1), "pid 321: server\n/opt/server");
        EXPECT_EQ(Hint(2), "owner not visible (socket of user root)");
    }
    EXPECT_EQ(Lookups(), 2u);
    EXPECT_EQ(owners::fake::Checks().size(), 6u);  // once per row per refresh, not per question
}

TEST_F(RowOwnersTest, AfterARefreshAChangedOwnerIsLookedUpAgain)
{
    form->TimerTimer(nullptr);
    ASSERT_EQ(Hint(1), "pid 321: server\n/opt/server");

    owners::fake::SetOwner(listener, owners::NoOwner(TOwnerState::Closed));
    form->TimerTimer(nullptr);
    EXPECT_EQ(Hint(1), "connection closed");

    // The same row index showing another connection after a clear is another row.
    fake::SetTcpRows({Established(fake::Address(127, 0, 0, 1), 49152, fake::Address(127, 0, 0, 1), 8080)});
    form->TimerTimer(nullptr);
    EXPECT_EQ(Hint(1), "owner not visible (socket of user root)");
    EXPECT_EQ(Lookups(), 3u);
}

// Two refreshes within one clock second (or after the clock stepped back to it) write the
// same seven cells: the row is rewritten all the same, and its answer checked.
TEST_F(RowOwnersTest, ARowRewrittenWithTheSameTextsIsCheckedAgain)
{
    step = std::chrono::seconds(0);
    form->TimerTimer(nullptr);
    const std::vector<std::string> cells = Row(1);
    ASSERT_EQ(Hint(1), "pid 321: server\n/opt/server");

    owners::fake::SetOwner(listener, owners::FoundOwner(654, "successor", "/opt/successor"));
    form->TimerTimer(nullptr);
    ASSERT_EQ(Row(1), cells);
    EXPECT_EQ(Hint(1), "pid 654: successor\n/opt/successor");
}

// "Not visible" may be a passing state (a process changing its program or its user): looked up
// again once old, even with no refresh between. A program's name holds for as long as its
// check does.
TEST_F(RowOwnersTest, AnAnswerThatNamesNoProgramIsLookedUpAgainOnceOld)
{
    form->TimerTimer(nullptr);
    std::chrono::steady_clock::time_point now {};
    TRowOwners rowOwners(*form->sgConnHist, [&now] { return now; });
    ASSERT_EQ(rowOwners.Hint(1), "pid 321: server\n/opt/server");
    ASSERT_EQ(rowOwners.Hint(2), "owner not visible (socket of user root)");
    owners::fake::SetOwner(client, owners::FoundOwner(77, "client", "/opt/client"));

    now += TRowOwners::kNoProgramLifetime - std::chrono::milliseconds(1);
    EXPECT_EQ(rowOwners.Hint(2), "owner not visible (socket of user root)");
    EXPECT_EQ(Lookups(), 2u);
    now += std::chrono::milliseconds(1);
    EXPECT_EQ(rowOwners.Hint(2), "pid 77: client\n/opt/client");
    EXPECT_EQ(Lookups(), 3u);

    now += std::chrono::hours(1);
    EXPECT_EQ(rowOwners.Hint(1), "pid 321: server\n/opt/server");
    EXPECT_EQ(rowOwners.Hint(2), "pid 77: client\n/opt/client");
    EXPECT_EQ(Lookups(), 3u);
}

// Rows that have gone leave no answers behind.
TEST_F(RowOwnersTest, AnswersOfRowsThatHaveGoneAreDropped)
{
    fake::SetTcpRows(DistinctConnections(900));
    form->TimerTimer(nullptr);
    TRowOwners rowOwners(*form->sgConnHist);
    for (int row = 1; row < RowCount() - 1; ++row)
        rowOwners.Hint(row);
    ASSERT_EQ(rowOwners.Kept(), 900u);

    fake::SetTcpRows(DistinctConnections(50));
    form->TimerTimer(nullptr);
    ASSERT_EQ(RowCount(), 52);
    rowOwners.Hint(1);
    EXPECT_LE(rowOwners.Kept(), 51u);  // the rows that hold connections and the open row
}

}  // namespace
