// The owners' lookup where sock_diag is missing: the tables' own rule (DiagMissing), so a
// socket refused as a sandbox or a kernel without sock_diag refuses it sends the owners to
// /proc/net as it sends the tables, and other failures stay failures.

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/owners/ConnectionOwners.h"
#include "platform/owners/linux/SocketLookup.h"
#include "platform/sockettables/linux/procnet/ProcNet.h"
#include "platform/sockettables/linux/sockdiag/Missing.h"
#include "tests/faults/ScriptedTransport.h"
#include "tests/support/OwnersPrinting.h"

namespace {

namespace fs = std::filesystem;
using faults::Script;
using faults::ScriptedTransport;
using faults::TransportInPlace;
using owners::TConnectionEnds;
using owners::TSocketLookup;

constexpr uint32_t kLoopback = 0x0100007F;  // 127.0.0.1 as the kernel stores it
const TConnectionEnds kListener {kLoopback, 8080, 0, 0, true};

TEST(SocketLookup, ASocketRefusedAsSockDiagMissingIsNoDiagAndOtherFailuresFail)
{
    struct Case {
        const char* name;
        Script script;
        decltype(TSocketLookup::Outcome) outcome;
    };
    // Open errors that mean netlink or sock_diag is absent or forbidden, and a refused bind, give
    // NoDiag, so the caller turns to /proc/net. Running out of descriptors or memory stays Failed,
    // not a reason to change source.
    const Case cases[] = {
        {"no netlink (EAFNOSUPPORT)", {.openError = EAFNOSUPPORT}, TSocketLookup::NoDiag},
        {"no sock_diag (EPROTONOSUPPORT)", {.openError = EPROTONOSUPPORT}, TSocketLookup::NoDiag},
        {"refused by a security module (EACCES)", {.openError = EACCES}, TSocketLookup::NoDiag},
        {"refused by a seccomp filter (EPERM)", {.openError = EPERM}, TSocketLookup::NoDiag},
        {"bind refused (EACCES)", {.bindError = EACCES}, TSocketLookup::NoDiag},
        {"no descriptor left (EMFILE)", {.openError = EMFILE}, TSocketLookup::Failed},
        {"no memory (ENOBUFS)", {.openError = ENOBUFS}, TSocketLookup::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedTransport transport(c.script);
        TransportInPlace inPlace(transport);
        EXPECT_EQ(owners::LookUpSocket(kListener, sockettables::IpFamily::Inet).Outcome, c.outcome);
        // Whatever the outcome, the lookup leaves no socket open behind it.
        EXPECT_FALSE(transport.open());
    }
}

// A fixture /proc: the listener 127.0.0.1:8080 in net/tcp, made by this user, and the process
// that holds it.
class ProcOwners : public ::testing::Test {
protected:
    // The row's uid is geteuid(), so the socket counts as this user's own. Its inode, 4501, is the
    // target of pid 321's fd 3, and that link is what ties the row to its process.
    ProcOwners()
    {
        char folder[] = "/tmp/portulon-owners-proc-XXXXXX";
        root_ = mkdtemp(folder) ? folder : "";
        fs::create_directories(root_ / "net");
        std::ofstream(root_ / "net" / "tcp")
            << "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout "
               "inode\n"
            << "   0: 0100007F:1F90 00000000:0000 0A 00000000:00000000 00:00000000 00000000 " << geteuid()
            << "        0 4501 1 0000000000000000 100 0 0 10 0\n";
        const fs::path process = root_ / "321";
        fs::create_directories(process / "fd");
        std::ofstream(process / "comm") << "server\n";
        fs::create_symlink("/usr/bin/server", process / "exe");
        fs::create_symlink("socket:[4501]", process / "fd" / "3");
        // Points the /proc reading at the fixture. The destructor sets it back to /proc before
        // removing the folder, so later tests never read a deleted tree.
        sockettables::SetProcRoot(root_.string());
    }
    ~ProcOwners() override
    {
        sockettables::SetProcRoot("/proc");
        fs::remove_all(root_);
    }

    fs::path root_;
};

TEST_F(ProcOwners, OwnersComeFromTheProcFilesWhereTheSocketIsRefused)
{
    // These are errors the first test counts as NoDiag. Each must still reach the owner through
    // net/tcp and the pid folders, rather than leave it unknown.
    for (const int error : {EAFNOSUPPORT, EACCES, EPERM}) {
        SCOPED_TRACE(error);
        ScriptedTransport refusing(Script {.openError = error});
        TransportInPlace inPlace(refusing);
        EXPECT_EQ(owners::FindConnectionOwner(kListener, nullptr),
            owners::FoundOwner(321, "server", "/usr/bin/server"));
    }
}

}  // namespace
