/*
 * Builds the scripted sock_diag answers that the fault tests replay. Small makers turn a Reply,
 * built for a request's sequence number and port id, into one RecvStep datagram. These steps are
 * put together into Scripts for a healthy dump, an IPv6 dump, a one-request walk of both families,
 * and the table of faults with their expected codes. A datagram is made afresh at each Recv, so
 * every Open can replay the same Script. A datagram without Done leaves the dump open, which is
 * what lets OneWalk place one dump's sockets before another's answers.
 */
#include "tests/faults/FaultCases.h"

#include <cerrno>
#include <functional>

#include "platform/sockettables/SocketTables.h"
#include "tests/support/DiagReplies.h"

namespace faults {

using testsupport::Reply;
namespace {

// A listener, an established pair and (UDP) the same local ends.
Reply Sockets(uint32_t seq, uint32_t portid)
{
    // No end is added here: callers chain Error or Truncate onto the returned Reply, or follow
    // with a separate end datagram, as GoodDump does.
    Reply reply(seq, portid);
    reply.Socket(10, "0.0.0.0", 80, "0.0.0.0", 0)
        .Socket(1, "127.0.0.1", 40000, "127.0.0.1", 41000)
        .Socket(1, "127.0.0.1", 41000, "127.0.0.1", 40000);
    return reply;
}

// The maker runs at each Recv with that request's seq and port id, so the headers match whichever
// request was sent last.
RecvStep Datagram(std::function<Reply(uint32_t, uint32_t)> make)
{
    return {[make](uint32_t seq, uint32_t portid) { return make(seq, portid).bytes(); }};
}
RecvStep Rows()
{
    return Datagram(Sockets);
}
// A dual-stack listener on :: and the server's side of a connection through it.
RecvStep Mapped()
{
    return Datagram([](uint32_t seq, uint32_t portid) {
        Reply reply(seq, portid);
        reply.Socket6(10, "::", 8766, "::", 0, 0)
            .Socket6(1, "::ffff:127.0.0.1", 8766, "::ffff:127.0.0.1", 43536);
        return reply;
    });
}
// An empty maker makes Recv return -error in place of a datagram; error 0 makes Recv return 0, the
// socket's end.
RecvStep Fails(int error)
{
    return {DatagramMaker {}, error};
}

}  // namespace

Script GoodDump()
{
    // Two datagrams, the sockets and then the end. recv6 and recvBoth stay unset, so the IPv6 dump
    // is empty and the request for both families is refused.
    return {.recv = {Rows(), Datagram([](uint32_t s, uint32_t p) { return Reply(s, p).Done(); })}};
}

Script DumpWithIpv6(std::vector<RecvStep> ipv6)
{
    Script script = GoodDump();
    script.recv6 = std::move(ipv6);
    return script;
}

std::vector<RecvStep> MappedDump()
{
    return {Mapped(), Datagram([](uint32_t s, uint32_t p) { return Reply(s, p).Done(); })};
}

Script OneWalk(Script script)
{
    std::vector<RecvStep> both;
    // Only the first IPv4 datagram is kept. GoodDump's end datagram would otherwise close the
    // single walk before the IPv6 sockets. For example, DumpWithIpv6(MappedDump()) gives {Rows,
    // Mapped, end}. This needs a non-empty recv whenever recv6 is set.
    if (script.recv6) {
        both.push_back(script.recv.front());
        both.insert(both.end(), script.recv6->begin(), script.recv6->end());
    } else {
        // Without IPv6 answers the walk is the IPv4 dump as it stands, end included. An empty recv
        // gives an empty walk, whose first Recv fails with EAGAIN.
        both = script.recv;
    }
    script.recvBoth = std::move(both);
    return script;
}

std::vector<RecvStep> IpSixRefused(int error)
{
    // Error is given the negated errno, as netlink's error message carries it.
    return {Datagram([error](uint32_t s, uint32_t p) { return Reply(s, p).Error(-error); })};
}

std::vector<Fault> Faults()
{
    // Makes one datagram holding only what last adds, such as an end or an error message standing
    // alone after a Rows datagram.
    auto after = [](std::function<void(Reply&)> last) {
        return Datagram([last](uint32_t s, uint32_t p) {
            Reply reply(s, p);
            last(reply);
            return reply;
        });
    };
    // In this table, ENOBUFS expects ERROR_NOT_ENOUGH_MEMORY and EACCES or EPERM expect
    // ERROR_ACCESS_DENIED wherever they are met; every other fault expects ERROR_INVALID_DATA.
    return {
        // A sandbox's refusals of the socket are sock_diag missing: the /proc fallback's tests.
        {"no descriptor left for the socket", {.openError = EMFILE}, ERROR_INVALID_DATA},
        {"no memory for the socket", {.openError = ENOBUFS}, ERROR_NOT_ENOUGH_MEMORY},
        {"bind finds no port id left", {.bindError = EADDRINUSE}, ERROR_INVALID_DATA},
        {"request refused", {.sendError = EACCES}, ERROR_ACCESS_DENIED},
        {"request sent only in part", {.shortSend = true}, ERROR_INVALID_DATA},
        {"ENOBUFS in the middle of the dump", {.recv = {Rows(), Fails(ENOBUFS)}}, ERROR_NOT_ENOUGH_MEMORY},
        {"NLMSG_ERROR EPERM after rows", {.recv = {Rows(), after([](Reply& r) { r.Error(-EPERM); })}},
            ERROR_ACCESS_DENIED},
        {"NLMSG_ERROR EINVAL in the first datagram",
            {.recv = {Datagram([](uint32_t s, uint32_t p) { return Sockets(s, p).Error(-EINVAL); })}},
            ERROR_INVALID_DATA},
        {"end of dump carrying ENOBUFS", {.recv = {Rows(), after([](Reply& r) { r.Done(-ENOBUFS); })}},
            ERROR_NOT_ENOUGH_MEMORY},
        {"dump marked interrupted at its end",
            {.recv = {Rows(), after([](Reply& r) { r.Done(0, NLM_F_MULTI | NLM_F_DUMP_INTR); })}},
            ERROR_INVALID_DATA},
        {"dump marked interrupted on a socket",
            {.recv = {Rows(), after([](Reply& r) {
                          // The interrupted flag rides on a socket record that is followed by a
                          // clean end, so the fault is met before NLMSG_DONE.
                          r.Socket(1, "127.0.0.1", 5, "127.0.0.1", 6, NLM_F_MULTI | NLM_F_DUMP_INTR).Done();
                      })}},
            ERROR_INVALID_DATA},
        {"truncated message",
            {.recv = {Datagram([](uint32_t s, uint32_t p) { return Sockets(s, p).Truncate(20); })}},
            ERROR_INVALID_DATA},
        {"datagram larger than the buffer", {.recv = {Rows(), Fails(EMSGSIZE)}}, ERROR_INVALID_DATA},
        {"no NLMSG_DONE: receive times out", {.recv = {Rows()}}, ERROR_INVALID_DATA},
        {"no NLMSG_DONE: socket ends", {.recv = {Rows(), Fails(0)}}, ERROR_INVALID_DATA},
        {"reply of another sequence number",
            {.recv = {Rows(), after([](Reply& r) { r.Foreign(0xBADu, ScriptedTransport::kPortId).Done(); })}},
            ERROR_INVALID_DATA},
        // The IPv6 dump that follows a good IPv4 dump fails the call as well: never the
        // IPv4 rows without the IPv6 sockets' ones.
        {"IPv6 dump: NLMSG_ERROR EPERM",
            {.recv = GoodDump().recv, .recv6 = std::vector {after([](Reply& r) { r.Error(-EPERM); })}},
            ERROR_ACCESS_DENIED},
        {"IPv6 dump: ENOBUFS in its middle",
            {.recv = GoodDump().recv, .recv6 = std::vector {Mapped(), Fails(ENOBUFS)}},
            ERROR_NOT_ENOUGH_MEMORY},
        {"IPv6 dump: interrupted at its end",
            {.recv = GoodDump().recv, .recv6 = std::vector {Mapped(), after([](Reply& r) {
                                                                r.Done(0, NLM_F_MULTI | NLM_F_DUMP_INTR);
                                                            })}},
            ERROR_INVALID_DATA},
        {"IPv6 dump: an IPv4 socket in it", {.recv = GoodDump().recv, .recv6 = std::vector {Rows()}},
            ERROR_INVALID_DATA},
        {"IPv6 dump: no NLMSG_DONE", {.recv = GoodDump().recv, .recv6 = std::vector {Mapped()}},
            ERROR_INVALID_DATA},
        // "Unsupported" means no IPv6 only as the dump's first answer: after sockets (even
        // ones without an IPv4 row) the dump broke off.
        {"IPv6 dump: rows, then ENOENT",
            {.recv = GoodDump().recv,
                .recv6 = std::vector {Mapped(), after([](Reply& r) { r.Error(-ENOENT); })}},
            ERROR_INVALID_DATA},
        {"IPv6 dump: an IPv6-only socket, then EOPNOTSUPP",
            {.recv = GoodDump().recv, .recv6 = std::vector {after([](Reply& r) {
                 // The error follows a socket in the same datagram. A ::1 socket gives no IPv4
                 // row, yet it still counts as a socket met before the refusal.
                 r.Socket6(1, "::1", 5000, "::1", 6000).Error(-EOPNOTSUPP);
             })}},
            ERROR_INVALID_DATA},
        {"reply for another socket",
            {.recv = {after([](Reply& r) { r.Foreign(1, 1).Socket(10, "0.0.0.0", 22, "0.0.0.0", 0); }),
                 Rows()}},
            ERROR_INVALID_DATA},
    };
}

}  // namespace faults
