#pragma once
// The sockets a system table holds: IPv4 ones, or IPv6 ones (of which the tables take the
// IPv4 connections, Ipv4Row.h).

namespace sockettables {

enum class IpFamily { Inet, Inet6 };

}  // namespace sockettables
