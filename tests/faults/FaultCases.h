#pragma once
// The injected faults of the sock_diag dump, each with the result code it must give, and
// the healthy dump the readers recover with.

#include <cstdint>
#include <vector>

#include "tests/faults/ScriptedTransport.h"

namespace faults {

struct Fault {
    const char* name;
    Script script;
    uint32_t code;
};

std::vector<Fault> Faults();

// The script with the TCP dump of both families in one request answered as its two dumps would
// be in one walk: the IPv4 dump's answers, or, where the script has IPv6 answers, the IPv4
// dump's first datagram (its sockets) and then the IPv6 dump's answers.
Script OneWalk(Script script);

// A listener on 0.0.0.0:80 and an established pair 127.0.0.1:40000 <-> 127.0.0.1:41000.
Script GoodDump();

// The good dump with the IPv6 dump answering `ipv6`.
Script DumpWithIpv6(std::vector<RecvStep> ipv6);
// A dual-stack listener on :: port 8766 and the server's side of a connection through it
// (::ffff:127.0.0.1:8766 to ::ffff:127.0.0.1:43536), then the dump's end.
std::vector<RecvStep> MappedDump();
// The IPv6 dump refused at once with `error`, as a kernel without the family answers.
std::vector<RecvStep> IpSixRefused(int error);

}  // namespace faults
