#pragma once
// A child process that a test starts and ends: it runs a program with a pipe on each of its
// standard input and output, and is told to end by the close of its input.

#include <string>
#include <sys/types.h>
#include <vector>

namespace live {

class ChildProgram final {
public:
    // Starts the program in this process's network namespace and waits for its first line
    // ("ready"); Pid() is 0 when it did not start or said nothing.
    ChildProgram(const std::string& path, const std::vector<std::string>& args);
    ~ChildProgram() { End(); }
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    pid_t Pid() const { return ready_ ? pid_ : 0; }
    // Closes the child's input and waits for it to exit.
    void End();

private:
    pid_t pid_ = 0;
    int input_ = -1;
    bool ready_ = false;
};

}  // namespace live
