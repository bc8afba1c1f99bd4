#include "tools/sandbox/child_process.h"

#include <algorithm>
#include <chrono>

#if defined(_WIN32)
#include <windows.h>

#include <atomic>
#include <mutex>
#include <thread>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#endif

namespace sandbox {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::size_t atOnce(int jobs)
{
    return static_cast<std::size_t>(std::max(jobs, 1));
}

}  // namespace

#if defined(_WIN32)

namespace {

// One argument as the C runtime splits a command line: quoted, with backslashes doubled before a quote.
std::string quoteArgument(const std::string& arg)
{
    std::string quoted = "\"";
    std::size_t slashes = 0;
    for (const char c : arg) {
        if (c == '\\') {
            ++slashes;
            continue;
        }
        quoted.append(c == '"' ? slashes * 2 + 1 : slashes, '\\');
        slashes = 0;
        quoted += c;
    }
    quoted.append(slashes * 2, '\\');
    return quoted + "\"";
}

// Starts `program` with `args` and waits for it.
ChildResult runChild(const std::string& program, const std::vector<std::string>& args)
{
    ChildResult result;
    std::string line = quoteArgument(program);
    for (const std::string& arg : args)
        line += " " + quoteArgument(arg);
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    HANDLE nul = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    if (nul == INVALID_HANDLE_VALUE || !CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
        result.why = "cannot make a pipe";
        return result;
    }
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul;
    startup.hStdOutput = nul;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process{};
    result.started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                    &process) != 0;
    CloseHandle(writeEnd);
    CloseHandle(nul);
    if (!result.started) {
        CloseHandle(readEnd);
        result.why = "cannot start " + program;
        return result;
    }
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0)
        result.errors.append(buffer, got);
    CloseHandle(readEnd);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    result.status = code <= 255 ? static_cast<int>(code) : -1;  // an exception's code is no exit status
    if (result.status < 0)
        result.why = "ended by exception " + std::to_string(code);
    return result;
}

}  // namespace

void runChildren(const std::string& program, const std::vector<std::vector<std::string>>& runs, int jobs,
                 const PlayCommand&, const RunEnded& ended)
{
    std::atomic<std::size_t> next{0};
    std::mutex handing;
    auto work = [&] {
        for (std::size_t run; (run = next++) < runs.size();) {
            const Clock::time_point start = Clock::now();
            ChildResult result = runChild(program, runs[run]);
            result.seconds = secondsSince(start);
            const std::lock_guard<std::mutex> lock(handing);
            ended(run, std::move(result));
        }
    };
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < std::min(atOnce(jobs), runs.size()); ++i)
        workers.emplace_back(work);
    for (std::thread& worker : workers)
        worker.join();
}

void bindSymbolsForCopies(char**) {}  // no copies here: each run starts the program

std::string ownPath(const char* argv0)
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    return length > 0 && length < sizeof path ? std::string(path, length) : std::string(argv0);
}

#else

namespace {

// Closes the descriptors it holds when it goes.
struct Pipe {
    int ends[2] = {-1, -1};
    ~Pipe()
    {
        for (const int end : ends)
            if (end >= 0)
                close(end);
    }
};

// A run under way: its copy, and the reading end of the pipe that carries the copy's standard error.
struct Running {
    std::size_t run = 0;
    Clock::time_point start;
    pid_t child = -1;
    int report = -1;
    ChildResult result;
};

bool makePipe(Pipe& errors, ChildResult& result)
{
    if (pipe2(errors.ends, O_CLOEXEC) == 0)
        return true;
    result.why = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
}

// Ends a copy that could not set up its input and output, saying why on the pipe its report goes to.
[[noreturn]] void cannotStart(int report)
{
    const std::string why = std::string("warloom-sandbox: cannot set up the run's input and output: ") +
                            std::strerror(errno) + "\n";
    [[maybe_unused]] const ssize_t written = write(report, why.data(), why.size());
    _exit(127);
}

// The copy's side: its output goes where a started program's would, and it ends with what `play`
// returns, running none of the ending work that belongs to the process it was copied from.
[[noreturn]] void playInCopy(const std::vector<std::string>& args, const PlayCommand& play, Pipe& errors)
{
    const int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nothing < 0 || dup2(nothing, STDIN_FILENO) < 0 || dup2(nothing, STDOUT_FILENO) < 0 ||
        dup2(errors.ends[1], STDERR_FILENO) < 0)
        cannotStart(errors.ends[1]);
    const int status = play(args);
    std::fflush(nullptr);
    _exit(status);
}

// Makes the copy for a run; false, with why, when none could be made.
bool startCopy(const std::vector<std::string>& args, const PlayCommand& play, Running& running)
{
    Pipe errors;
    if (!makePipe(errors, running.result))
        return false;
    std::fflush(nullptr);  // what is buffered is written once, not again by the copy
    running.child = fork();
    if (running.child < 0) {
        running.result.why = std::string("cannot copy this process: ") + std::strerror(errno);
        return false;
    }
    if (running.child == 0)
        playInCopy(args, play, errors);
    running.result.started = true;
    std::swap(running.report, errors.ends[0]);  // the writing end is the copy's alone: it closes here
    return true;
}

// Takes what the copy wrote since the last look; false once it closed its end.
bool readReport(Running& running)
{
    char buffer[4096];
    const ssize_t got = read(running.report, buffer, sizeof buffer);
    if (got > 0)
        running.result.errors.append(buffer, static_cast<std::size_t>(got));
    return got > 0 || (got < 0 && errno == EINTR);
}

// Waits for the copy to end, and says how it did.
void reap(Running& running)
{
    close(running.report);
    ChildResult& result = running.result;
    int status = 0;
    pid_t waited = -1;
    while ((waited = waitpid(running.child, &status, 0)) < 0 && errno == EINTR) {
    }
    if (waited < 0) {
        result.status = -1;
        result.why = std::string("cannot learn how it ended: ") + std::strerror(errno);
    } else if (WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    } else {
        result.status = -1;
        result.why = WIFSIGNALED(status) ? std::string("killed by signal ") + std::to_string(WTERMSIG(status))
                                         : std::string("did not exit");
    }
}

void hand(Running& running, const RunEnded& ended)
{
    running.result.seconds = secondsSince(running.start);
    ended(running.run, std::move(running.result));
}

// Waits until a copy has written or ended, and takes in what each one has; those that ended are handed on.
void takeReports(std::vector<Running>& running, const RunEnded& ended)
{
    std::vector<pollfd> reports;
    for (const Running& run : running)
        reports.push_back({run.report, POLLIN, 0});
    if (poll(reports.data(), reports.size(), -1) < 0) {
        if (errno == EINTR)
            return;
        for (pollfd& report : reports)  // then each in turn: a read waits for its own copy alone
            report.revents = POLLIN;
    }
    for (std::size_t i = reports.size(); i-- > 0;)
        if (reports[i].revents != 0 && !readReport(running[i])) {
            reap(running[i]);
            hand(running[i], ended);
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
        }
}

}  // namespace

void runChildren(const std::string&, const std::vector<std::vector<std::string>>& runs, int jobs,
                 const PlayCommand& play, const RunEnded& ended)
{
    // Ignored, as a parent may leave it to the programs it starts, it would let the system take the
    // copies' ends before they are waited for.
    std::signal(SIGCHLD, SIG_DFL);
    std::vector<Running> running;
    for (std::size_t next = 0; next < runs.size() || !running.empty();) {
        for (; next < runs.size() && running.size() < atOnce(jobs); ++next) {
            Running started{next, Clock::now(), -1, -1, {}};
            if (startCopy(runs[next], play, started))
                running.push_back(std::move(started));
            else
                hand(started, ended);
        }
        if (!running.empty())
            takeReports(running, ended);
    }
}

void bindSymbolsForCopies(char** argv)
{
    if (std::getenv("LD_BIND_NOW") != nullptr)
        return;
    setenv("LD_BIND_NOW", "1", 1);
    execv(ownPath(argv[0]).c_str(), argv);
    unsetenv("LD_BIND_NOW");  // not started anew: the copies bind as they go
}

std::string ownPath(const char* argv0)
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    return length > 0 && static_cast<std::size_t>(length) < sizeof path ? std::string(path, static_cast<std::size_t>(length))
                                                                          : std::string(argv0);
}

#endif

}  // namespace sandbox
