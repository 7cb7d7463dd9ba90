/*
 * Starts a program with pipes on its standard input and output, takes six bytes of its output as
 * the ready signal, and ends it by closing its input and reaping it.
 */
#include "tests/live/ChildProgram.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace live {

ChildProgram::ChildProgram(const std::string& path, const std::vector<std::string>& args)
{
    int in[2];
    int out[2];
    if (pipe2(in, O_CLOEXEC) != 0)
        return;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return;
    }
    std::vector<char*> argv {const_cast<char*>(path.c_str())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    // The child puts the pipe ends on its standard input and output; O_CLOEXEC drops the originals
    // at exec, and exit status 127 means exec failed.
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    input_ = in[1];
    if (pid_ < 0) {
        pid_ = 0;
        close(out[0]);
        return;
    }
    char line[6];
    size_t got = 0;
    ssize_t n = 0;
    // Short reads are retried; end of file before six bytes leaves ready_ false.
    while (got < sizeof line && (n = read(out[0], line + got, sizeof line - got)) > 0)
        got += static_cast<size_t>(n);
    close(out[0]);
    ready_ = got == sizeof line;
}

void ChildProgram::End()
{
    // Closing the input tells the child to end, so it must come before waitpid or the wait could
    // block.
    if (input_ >= 0) {
        close(input_);
        input_ = -1;
    }
    if (pid_ > 0) {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
    }
    ready_ = false;
}

}  // namespace live
