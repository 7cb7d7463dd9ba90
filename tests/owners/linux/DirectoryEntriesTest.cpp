// A folder is read to its end even when the kernel hands its entries over a few at a time.

#include <algorithm>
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

std::set<std::string> NamesOf(const std::string& path, owners::TReadEntries read)
{
    std::set<std::string> names;
    const posix::FileDescriptor folder(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    owners::FindEntry(
        folder.get(),
        [&](const char* name) {
            names.insert(name);
            return false;
        },
        read);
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
    for (const std::string& name : made)
        unlink((std::string(folder) + "/" + name).c_str());
    rmdir(folder);
}

TEST(ListProcesses, ListsEveryProcessWhenReadsStopShort)
{
    const posix::FileDescriptor proc(open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const std::vector<uint32_t> whole = owners::ListProcesses(proc.get());
    const posix::FileDescriptor again(open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const std::vector<uint32_t> bits = owners::ListProcesses(again.get(), ShortRead);
    // Processes come and go between the two listings; this one and the first stay.
    for (const std::vector<uint32_t>* pids : {&whole, &bits}) {
        EXPECT_NE(std::find(pids->begin(), pids->end(), 1u), pids->end());
        EXPECT_NE(std::find(pids->begin(), pids->end(), static_cast<uint32_t>(getpid())), pids->end());
    }
}

}  // namespace
