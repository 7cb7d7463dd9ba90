#pragma once
// A window on the scripted tables, with a clock and a warning box the test controls.

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/controls/AnswerOk.h"
#include "platform/sockettables/fake/FakeSocketTables.h"
#include "ui/GridColumns.h"
#include "ui/TForm1.h"

using Clock = std::chrono::system_clock;

// A local date and time as a clock reading.
inline Clock::time_point LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return Clock::from_time_t(std::mktime(&tm));
}

class FormTest : public ::testing::Test {
protected:
    // The fake's tables are emptied before the window is built: nothing of an earlier test
    // reaches its start.
    FormTest()
    {
        fake::Reset();
        form = MakeForm();
    }
    ~FormTest() override { fake::Reset(); }

    static TRegionalSettings Regional() { return {"dd/mm/yyyy", '.', ':', false, true, "", "", false}; }

    // Builds the window; every clock reading advances `step`.
    std::unique_ptr<TForm1> MakeForm(TMessageBox* box = nullptr)
    {
        TForm1Seams seams;
        seams.Clock = [this] {
            ++clockReads;
            if (onClockRead)
                onClockRead();
            if (throwOnRead == clockReads || (throwFrom > 0 && clockReads >= throwFrom))
                throw std::bad_alloc();
            const Clock::time_point reading = now;
            now += step;
            return reading;
        };
        seams.WarningBox = box ? box : &warnings;
        seams.Regional = Regional();
        return std::make_unique<TForm1>(std::move(seams));
    }

    std::string DateOf(Clock::time_point when) const { return ShortDateText(Regional(), LocalMoment(when)); }
    std::string TimeOf(Clock::time_point when) const { return LongTimeText(Regional(), LocalMoment(when)); }

    std::vector<std::string> Row(int row) const
    {
        std::vector<std::string> cells;
        for (int col = 0; col < kGridColumns; ++col)
            cells.push_back(form->sgConnHist->Cells(col, row));
        return cells;
    }
    // Columns 2 to 6 of a row.
    std::vector<std::string> Connection(int row) const
    {
        std::vector<std::string> cells = Row(row);
        return {cells.begin() + colLocalAddress, cells.end()};
    }
    int RowCount() const { return form->sgConnHist->RowCount(); }

    Clock::time_point now = LocalTime(2024, 3, 5, 14, 7, 9);
    Clock::duration step = Clock::duration::zero();
    int clockReads = 0;
    int throwOnRead = 0;  // the clock raises exhausted memory at this reading
    int throwFrom = 0;  // and at every reading from this one on
    std::function<void()> onClockRead;  // runs at every reading, before it is taken
    TAnswerOk warnings;
    std::unique_ptr<TForm1> form;
};

inline MIB_TCPROW Listener(uint32_t address, uint16_t port)
{
    return fake::TcpRow(MIB_TCP_STATE_LISTEN, address, port, 0, 0);
}

inline MIB_TCPROW Established(uint32_t local, uint16_t localPort, uint32_t remote, uint16_t remotePort)
{
    return fake::TcpRow(MIB_TCP_STATE_ESTAB, local, localPort, remote, remotePort);
}

// n established connections that differ in their remote port.
inline std::vector<MIB_TCPROW> DistinctConnections(int n)
{
    std::vector<MIB_TCPROW> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back(Established(
            fake::Address(10, 0, 0, 1), 40000, fake::Address(10, 0, 0, 2), static_cast<uint16_t>(1000 + i)));
    return rows;
}
