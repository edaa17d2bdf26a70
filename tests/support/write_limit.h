#pragma once

// A full disk for the tests: while it lives, this process cannot write past Bytes into any file
// (RLIMIT_FSIZE; the signal that would end the process is ignored, so writes fail with EFBIG as
// they fail with ENOSPC on a full file system).

#include <sys/resource.h>

#include <csignal>

class WriteLimit {
public:
    explicit WriteLimit(rlim_t Bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{Bytes, m_old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~WriteLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    WriteLimit(const WriteLimit &) = delete;
    WriteLimit &operator=(const WriteLimit &) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};
