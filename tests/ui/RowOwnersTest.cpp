// The row hint: a grid row's texts read back into its connection, the owner's text, and
// the lookup made only when a row's hint is asked, once per row until a refresh.

#include "ui/RowOwners.h"
#include "platform/owners/fake/FakeConnectionOwners.h"
#include "tests/support/OwnersPrinting.h"
#include "tests/ui/FormFixture.h"

namespace {

using owners::TConnectionEnds;
using owners::TConnectionOwner;
using owners::TOwnerState;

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
        {{TOwnerState::Found, 1234, "sshd", "/usr/sbin/sshd"}, "pid 1234: sshd\n/usr/sbin/sshd"},
        {{TOwnerState::Found, 77, "prog", "C:\\Program Files\\Prog\\prog.exe"},
            "pid 77: prog\nC:\\Program Files\\Prog\\prog.exe"},
        {{TOwnerState::Found, 5, "gone", ""}, "pid 5: gone"},
        {owners::NoOwner(TOwnerState::NotVisible), "owner not visible (another user's process)"},
        {owners::NoOwner(TOwnerState::NotVisible, 4), "pid 4: owner not visible (another user's process)"},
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
        owners::fake::SetOwner(listener, {TOwnerState::Found, 321, "server", "/opt/server"});
        owners::fake::SetOwner(client, owners::NoOwner(TOwnerState::NotVisible));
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
        EXPECT_EQ(Hint(2), "owner not visible (another user's process)");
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

TEST_F(RowOwnersTest, AfterARefreshTheRowsOwnerIsLookedUpAgain)
{
    form->TimerTimer(nullptr);
    ASSERT_EQ(Hint(1), "pid 321: server\n/opt/server");

    owners::fake::SetOwner(listener, owners::NoOwner(TOwnerState::Closed));
    form->TimerTimer(nullptr);
    EXPECT_EQ(Hint(1), "connection closed");

    // The same row index showing another connection after a clear is another row.
    fake::SetTcpRows({Established(fake::Address(127, 0, 0, 1), 49152, fake::Address(127, 0, 0, 1), 8080)});
    form->TimerTimer(nullptr);
    EXPECT_EQ(Hint(1), "owner not visible (another user's process)");
    EXPECT_EQ(Lookups(), 3u);
}

}  // namespace
