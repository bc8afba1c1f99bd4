// Loaded ahead of the C library (LD_PRELOAD), this makes every copy of a process fail to be made, as on a
// system with no processes to spare: the runner's answer to that can then be tested where a real limit
// cannot be reached (a limit on processes binds no administrator).
#include <cerrno>

#include <unistd.h>

extern "C" pid_t fork()
{
    errno = EAGAIN;
    return -1;
}
