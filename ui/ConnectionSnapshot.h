#pragma once
// The snapshot list kept from tick to tick, and the generation that names its contents. The
// list is written only by Read, which takes a new generation first: what the index learnt of
// a record under an older generation is never trusted for the texts now there, however many
// reads and lookups come, in whatever order.

#include <functional>
#include <span>
#include <vector>

#include "common/SpareCapacity.h"
#include "net/IPHelper.h"
#include "ui/ConnectionIndex.h"

class TConnectionSnapshot final {
public:
    using TGeneration = TConnectionIndex::TGeneration;

    // Reads the TCP table into the list. The new texts are written over the records kept from
    // the last read: a table of 100,000 entries then costs no fresh allocation (and page
    // faults) per refresh. The storage stays, unless it has long been far larger than the
    // tables read.
    void Read();

    std::span<const TTcpConnStatus> Records() const { return list_; }
    TGeneration Generation() const { return generation_; }

    // When `record` is one of the list's: the records after it and the list's generation;
    // otherwise none and 0.
    struct TPlace {
        std::span<const TTcpConnStatus> After;
        TGeneration Generation = 0;
    };
    [[gnu::always_inline]] TPlace Find(const TTcpConnStatus& record) const
    {
        const TTcpConnStatus* first = list_.data();
        const TTcpConnStatus* end = first + list_.size();
        if (std::less<>()(&record, first) || !std::less<>()(&record, end))
            return {};
        return {{&record + 1, end}, generation_};
    }

private:
    std::vector<TTcpConnStatus> list_;
    TGeneration generation_ = 0;  // 0 until the first read: no record has it
    TSpareCapacity spare_ {1024};
};
