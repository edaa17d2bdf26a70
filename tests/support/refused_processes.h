#pragma once

// The system refusing new processes or pipes, as it does at its limit of processes and threads
// (fork and posix_spawn fail with EAGAIN) or of open files (pipe2 fails with EMFILE), while one of
// these exists. Only in a test program that has refused_processes.cpp among its own sources (its
// functions stand in for the C library's for the whole program).

class RefusedProcesses {
public:
    enum class What { Processes, Pipes };
    explicit RefusedProcesses(What Refused);
    ~RefusedProcesses();
    RefusedProcesses(const RefusedProcesses &) = delete;
    RefusedProcesses &operator=(const RefusedProcesses &) = delete;
};

// Every process the program starts ends at once by Signal while one of these exists, as a process
// ends at its time limit (SIGALRM), when the system or a person kills it (SIGKILL), or when it
// crashes (SIGSEGV). In the same test programs as RefusedProcesses.
class EndedProcesses {
public:
    explicit EndedProcesses(int Signal);
    ~EndedProcesses();
    EndedProcesses(const EndedProcesses &) = delete;
    EndedProcesses &operator=(const EndedProcesses &) = delete;
};
