// Copies its arguments into a buffer on the stack: a call the fortified libc checks, in a
// function the stack protector guards.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    char line[64];
    std::snprintf(line, sizeof line, "%d", argc);
    for (int i = 1; i < argc; ++i) {
        std::strncat(line, argv[i], sizeof line - std::strlen(line) - 1);
    }
    std::puts(line);
    return 0;
}
