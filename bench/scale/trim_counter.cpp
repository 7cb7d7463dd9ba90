// Preloaded into a program (LD_PRELOAD), counts its calls of glibc's malloc_trim, each
// passed on to glibc, and at exit writes the count to the file named by TRIM_COUNT_FILE.
// For trims.sh: the whole process's count, whoever in it makes the calls.

#include <dlfcn.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<long> calls {0};

using TrimFunction = int (*)(size_t);

TrimFunction Glibc()
{
    static const auto trim = reinterpret_cast<TrimFunction>(dlsym(RTLD_NEXT, "malloc_trim"));
    return trim;
}

[[gnu::destructor]] void WriteCount()
{
    const char* path = std::getenv("TRIM_COUNT_FILE");
    if (path == nullptr)
        return;
    if (FILE* out = std::fopen(path, "w")) {
        std::fprintf(out, "%ld\n", calls.load());
        std::fclose(out);
    }
}

}  // namespace

extern "C" int malloc_trim(size_t pad)
{
    calls.fetch_add(1);
    const TrimFunction trim = Glibc();
    return trim != nullptr ? trim(pad) : 0;
}
