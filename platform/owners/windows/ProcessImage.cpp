// The program's path and start through the process's own handle, opened with the least
// right that gives them (PROCESS_QUERY_LIMITED_INFORMATION), so that more processes answer.

#include <windows.h>

#include <memory>
#include <vector>

#include "platform/owners/windows/ProcessImage.h"

namespace owners {

namespace {

std::string Utf8Of(const wchar_t* text, int length)
{
    // The first call only sizes the UTF-8 text; with an explicit length no terminator is counted,
    // so the string holds the text alone.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return {};
    std::string utf8(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};

using TProcessHandle = std::unique_ptr<void, HandleCloser>;

TProcessHandle OpenToQuery(uint32_t pid)
{
    // The least query right, enough for the image name and the times; a null handle means the
    // process was not opened.
    return TProcessHandle(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
}

uint64_t StartOf(HANDLE process)
{
    FILETIME created {}, exited {}, kernel {}, user {};
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return 0;
    // Joins the two 32-bit halves of the start time into one FILETIME count.
    return (static_cast<uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

}  // namespace

TProcessImage ReadProcessImage(uint32_t pid)
{
    const TProcessHandle process = OpenToQuery(pid);
    if (!process)
        return {};
    TProcessImage image;
    image.Opened = true;
    // 32768 wide characters hold the longest extended-length path; length goes in as the capacity
    // and comes back as the characters written.
    std::vector<wchar_t> path(32768);
    DWORD length = static_cast<DWORD>(path.size());
    if (QueryFullProcessImageNameW(process.get(), 0, path.data(), &length))
        image.Path = Utf8Of(path.data(), static_cast<int>(length));
    image.Created = StartOf(process.get());
    return image;
}

uint64_t ReadProcessStart(uint32_t pid)
{
    const TProcessHandle process = OpenToQuery(pid);
    // 0 for a process that cannot be opened, as for one whose times cannot be read.
    return process ? StartOf(process.get()) : 0;
}

}  // namespace owners
