// Runs this program again in child processes, several at once, keeping what each child writes to
// standard error; what it writes to standard output is thrown away.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace sandbox {

struct ChildResult {
    bool started = false;
    int status = -1;     // the exit status, or -1 when the program did not exit by itself (a crash)
    std::string errors;  // standard error, whole
    std::string why;     // when not started, or when it crashed: why
    double seconds = 0;  // from its start to its end
};

// What this program does with a command line's arguments; it returns the exit status.
using PlayCommand = std::function<int(const std::vector<std::string>& args)>;

// What becomes of a run that ended: its place in the list of runs, and how it went.
using RunEnded = std::function<void(std::size_t run, ChildResult result)>;

// Runs this program, `program`, once with each of `runs` (its arguments), at most `jobs` at once, and
// hands each run to `ended` as it ends; no two calls of `ended` overlap. Where the system can copy a
// process, each run is a copy of this one that runs `play(args)`, which spares starting the program and
// loading its libraries again; the copies are made and waited for by the calling thread alone, since a
// copy of a process with other threads could find a lock one of them held (the memory allocator's, say)
// taken for good. Elsewhere the program is started anew for each run.
void runChildren(const std::string& program, const std::vector<std::vector<std::string>>& runs, int jobs,
                 const PlayCommand& play, const RunEnded& ended);

// The path of the running program, to start more of itself; `argv0` when the system cannot say.
std::string ownPath(const char* argv0);

// Readies this process, started with `argv`, to be copied for many runs. With the GNU dynamic linker
// each copy would otherwise look up, on first use, every library function it calls that this process
// had not called yet, again in every copy: the program starts itself anew once, with every symbol bound
// at start. Returns only when the process was not started anew (it already was, or could not be).
void bindSymbolsForCopies(char** argv);

}  // namespace sandbox
