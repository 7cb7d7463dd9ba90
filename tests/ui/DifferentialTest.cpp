#include <random>

#include "tests/ui/FormFixture.h"
#include "tests/ui/PlainScan.h"

namespace {

using DifferentialTest = FormTest;

TEST_F(DifferentialTest, TheIndexDecidesAsThePlainScanOnRandomTables)
{
    std::mt19937 random(20030101);
    const std::vector<std::string> ports = {"LOCSVC", " 443", "FTP ", "FTP", "  ON", "  OFF", ""};
    const std::vector<std::string> addresses = {"...", "  0.  0.  0.  0", "127.  0.  0.  1", ""};
    const std::vector<std::string> states = {"listening", "established", ""};
    auto pick = [&](const std::vector<std::string>& pool) { return pool[random() % pool.size()]; };

    int listed = 0;
    for (int step = 0; step < 20000; ++step) {
        const unsigned action = random() % 100;
        if (action < 2) {
            form->sbClearClick(nullptr);
        } else if (action < 5) {
            form->cbShowListeners->SetState(
                static_cast<TCheckBoxState>(random() % 3));  // writes a marker row
        } else {
            const TTcpConnStatus record {
                pick(addresses), pick(ports), pick(addresses), pick(ports), pick(states)};
            const bool expected =
                PlainScanShouldList(*form->sgConnHist, form->cbShowListeners->State(), record);
            ASSERT_EQ(form->ShouldListConnection(record), expected) << "step " << step;
            if (expected || action < 8) {  // now and then a duplicate row, as a direct append may write
                form->AppendConnectionRow(record);
                ++listed;
            }
        }
    }
    EXPECT_GT(listed, 100);
}

}  // namespace
