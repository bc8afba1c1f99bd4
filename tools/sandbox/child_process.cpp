#include "tools/sandbox/child_process.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#endif

namespace sandbox {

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

ChildResult runSelf(const std::string& program, const std::vector<std::string>& args, const PlayCommand&, std::mutex&)
{
    return runChild(program, args);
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

// Reads what the child writes into the pipe until it closes it, then waits for the child to end.
void collect(pid_t child, Pipe& errors, ChildResult& result)
{
    result.started = true;
    char buffer[4096];
    for (ssize_t got; (got = read(errors.ends[0], buffer, sizeof buffer)) != 0;)
        if (got > 0)
            result.errors.append(buffer, static_cast<std::size_t>(got));
        else if (errno != EINTR)
            break;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    } else {
        result.status = -1;
        result.why = WIFSIGNALED(status) ? std::string("killed by signal ") + std::to_string(WTERMSIG(status))
                                         : std::string("did not exit");
    }
}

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

// The copy's side of runSelf: its output goes where a started program's would, and it ends with what
// `play` returns, running none of the ending work that belongs to the process it was copied from.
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

}  // namespace

ChildResult runSelf(const std::string&, const std::vector<std::string>& args, const PlayCommand& play,
                    std::mutex& forking)
{
    ChildResult result;
    Pipe errors;
    pid_t child = -1;
    int copyError = 0;
    {
        // The pipe is made and its writing end closed again while the lock is held, so that no other
        // copy inherits it and keeps it open past this child's end.
        const std::lock_guard<std::mutex> lock(forking);
        if (!makePipe(errors, result))
            return result;
        std::fflush(nullptr);  // what is buffered is written once, not again by the copy
        child = fork();
        copyError = errno;
        if (child == 0)
            playInCopy(args, play, errors);
        close(errors.ends[1]);
        errors.ends[1] = -1;
    }
    if (child < 0) {
        result.why = std::string("cannot copy this process: ") + std::strerror(copyError);
        return result;
    }
    collect(child, errors, result);
    return result;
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
