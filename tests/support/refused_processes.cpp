/*
 * Puts its own fork, posix_spawn and pipe2 in front of the real ones for the whole program. Each
 * looks at flags that the objects of the two classes set and clear, and then fails, starts a child
 * that ends at once, or passes the call on. The flags are not counted: the first object of a class
 * to go clears them, so two of one class should not overlap.
 */
#include "refused_processes.h"

#include <dlfcn.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

namespace {

// Atomic because any thread may start a process while the test's thread changes these.
std::atomic<bool> s_processes{false};
std::atomic<bool> s_pipes{false};
std::atomic<int> s_endedBy{0};

// The function this file stands in front of: a sanitizer's where the program has one (it must see
// every process and descriptor), else the C library's.
template <class Function>
Function next(const char *Interceptor, const char *Name)
{
    if (void *checker = dlsym(RTLD_DEFAULT, Interceptor))
        return reinterpret_cast<Function>(checker);
    // RTLD_NEXT looks only behind this definition; a plain lookup would find the function here and
    // call itself without end.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, Name));
}

using Fork = pid_t (*)();
using Spawn = int (*)(pid_t *, const char *, const posix_spawn_file_actions_t *, const posix_spawnattr_t *,
                      char *const[], char *const[]);
using Pipe2 = int (*)(int[2], int);

} // namespace

// Found before the C library's by every caller in the program.
extern "C" pid_t fork()
{
    static const Fork real = next<Fork>("__interceptor_fork", "fork");
    if (s_processes.load()) {
        errno = EAGAIN;
        return -1;
    }
    const int endedBy = s_endedBy.load();
    const pid_t pid = real();
    // Only in the child. The default action is restored first, since a handler inherited from the
    // parent could catch the signal. _exit covers a signal that does not end the process, and
    // leaves the parent's exit handlers and buffers alone.
    if (pid == 0 && endedBy != 0) {
        ::signal(endedBy, SIG_DFL);
        ::raise(endedBy);
        _exit(0);
    }
    return pid;
}

extern "C" int posix_spawn(pid_t *Pid, const char *Path, const posix_spawn_file_actions_t *Actions,
                           const posix_spawnattr_t *Attributes, char *const Arguments[], char *const Environment[])
{
    static const Spawn real = next<Spawn>("__interceptor_posix_spawn", "posix_spawn");
    // posix_spawn returns its error number, unlike fork, which returns -1 and sets errno.
    if (s_processes.load())
        return EAGAIN;
    // For signal 9 the shell runs "kill -9 $$", where $$ is its own process id.
    if (const int endedBy = s_endedBy.load()) {
        // A shell that ends itself by the signal at once.
        const std::string kill = "kill -" + std::to_string(endedBy) + " $$";
        char shell[] = "sh", option[] = "-c";
        char *const shellArguments[] = {shell, option, const_cast<char *>(kill.c_str()), nullptr};
        return real(Pid, "/bin/sh", Actions, Attributes, shellArguments, Environment);
    }
    return real(Pid, Path, Actions, Attributes, Arguments, Environment);
}

extern "C" int pipe2(int Fds[2], int Flags)
{
    static const Pipe2 real = next<Pipe2>("__interceptor_pipe2", "pipe2");
    if (s_pipes.load()) {
        errno = EMFILE;
        return -1;
    }
    return real(Fds, Flags);
}

RefusedProcesses::RefusedProcesses(What Refused)
{
    (Refused == What::Processes ? s_processes : s_pipes) = true;
}

RefusedProcesses::~RefusedProcesses()
{
    s_processes = false;
    s_pipes = false;
}

EndedProcesses::EndedProcesses(int Signal)
{
    s_endedBy = Signal;
}

EndedProcesses::~EndedProcesses()
{
    s_endedBy = 0;
}
