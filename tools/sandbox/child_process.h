// Runs another program and waits for it, keeping what it writes to standard error; what it writes to
// standard output is thrown away.
#pragma once

#include <string>
#include <vector>

namespace sandbox {

struct ChildResult {
    bool started = false;
    int status = -1;    // the exit status, or -1 when the program did not exit by itself (a crash)
    std::string errors; // standard error, whole
    std::string why;    // when not started, or when it crashed: why
};

// `program` is the path of the program; `args` follow it on its command line.
ChildResult runChild(const std::string& program, const std::vector<std::string>& args);

// The path of the running program, to start more of itself; `argv0` when the system cannot say.
std::string ownPath(const char* argv0);

}  // namespace sandbox
