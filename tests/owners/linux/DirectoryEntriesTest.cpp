// A folder is read to its end even when the kernel hands its entries over a few at a time,
// and a read that fails is a failure, never the folder's end.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <set>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/linux/FileDescriptor.h"
#include "platform/owners/linux/DirectoryEntries.h"
#include "platform/owners/linux/ProcessFiles.h"

namespace {

// Reads as the kernel may: one or two entries at a time, well short of the buffer.
long ShortRead(int fd, char* buffer, unsigned long)
{
    return owners::ReadEntries(fd, buffer, 48);
}

// Part of the folder, then a failure: the rest is never handed over.
int readsBeforeFailure = 0;
long FailingAfterOneRead(int fd, char* buffer, unsigned long)
{
    if (readsBeforeFailure-- > 0)
        return owners::ReadEntries(fd, buffer, 1024);
    errno = EIO;
    return -1;
}

// Interrupted before each read that then succeeds.
bool interrupt = false;
long Interrupted(int fd, char* buffer, unsigned long size)
{
    interrupt = !interrupt;
    if (interrupt) {
        errno = EINTR;
        return -1;
    }
    return owners::ReadEntries(fd, buffer, size);
}

std::set<std::string> NamesOf(const std::string& path, owners::TReadEntries read,
    owners::TFolderSearch expected = owners::TFolderSearch::Ended)
{
    std::set<std::string> names;
    const posix::FileDescriptor folder(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const owners::TFolderSearch search = owners::FindEntry(
        folder.get(),
        [&](const char* name) {
            names.insert(name);
            return false;
        },
        read);
    EXPECT_EQ(search, expected) << path;
    return names;
}

TEST(FindEntry, ReadsEveryEntryWhenReadsStopShort)
{
    char folder[] = "/tmp/portulon-entries-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::set<std::string> made;
    for (int i = 0; i < 300; ++i) {
        const std::string name = "entry-" + std::to_string(i);
        close(open((std::string(folder) + "/" + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600));
        made.insert(name);
    }
    EXPECT_EQ(NamesOf(folder, ShortRead), made);
    EXPECT_EQ(NamesOf(folder, owners::ReadEntries), made);
    EXPECT_EQ(NamesOf(folder, Interrupted), made);
    readsBeforeFailure = 1;
    const std::set<std::string> part = NamesOf(folder, FailingAfterOneRead, owners::TFolderSearch::Failed);
    EXPECT_FALSE(part.empty());
    EXPECT_LT(part.size(), made.size());
    for (const std::string& name : made)
        unlink((std::string(folder) + "/" + name).c_str());
    rmdir(folder);
}

TEST(ListProcesses, ListsEveryProcessWhenReadsStopShort)
{
    const posix::FileDescriptor proc(open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const auto whole = owners::ListProcesses(proc.get());
    const auto bits = owners::ListProcesses(proc.get(), ShortRead);
    ASSERT_TRUE(whole && bits);
    // Processes come and go between the two listings; this one and the first stay.
    for (const std::vector<uint32_t>* pids : {&*whole, &*bits}) {
        EXPECT_NE(std::find(pids->begin(), pids->end(), 1u), pids->end());
        EXPECT_NE(std::find(pids->begin(), pids->end(), static_cast<uint32_t>(getpid())), pids->end());
    }
    // A listing cut short by a failed read is no listing.
    readsBeforeFailure = 1;
    EXPECT_EQ(owners::ListProcesses(proc.get(), FailingAfterOneRead), std::nullopt);
}

}  // namespace
