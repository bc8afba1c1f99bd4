// Runs this program again in a child process and waits for it, keeping what the child writes to standard
// error; what it writes to standard output is thrown away.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace sandbox {

struct ChildResult {
    bool started = false;
    int status = -1;    // the exit status, or -1 when the program did not exit by itself (a crash)
    std::string errors; // standard error, whole
    std::string why;    // when not started, or when it crashed: why
};

// What this program does with a command line's arguments; it returns the exit status.
using PlayCommand = std::function<int(const std::vector<std::string>& args)>;

// Runs this program, `program`, with `args` in a child process. Where the system can copy a process,
// the copy runs `play(args)` instead, which spares starting the program and loading its libraries
// again; `forking` is held while the copy is made, so that no other thread of this process is then in
// the middle of what the copy goes on to use (a thread printing holds it). Elsewhere the program is
// started anew with `args`.
ChildResult runSelf(const std::string& program, const std::vector<std::string>& args, const PlayCommand& play,
                    std::mutex& forking);

// The path of the running program, to start more of itself; `argv0` when the system cannot say.
std::string ownPath(const char* argv0);

// Readies this process, started with `argv`, to be copied for many runs. With the GNU dynamic linker
// each copy would otherwise look up, on first use, every library function it calls that this process
// had not called yet, again in every copy: the program starts itself anew once, with every symbol bound
// at start. Returns only when the process was not started anew (it already was, or could not be).
void bindSymbolsForCopies(char** argv);

}  // namespace sandbox
