#pragma once

// The system refusing new threads, as it does when a process reaches its limit: while one of these
// exists, pthread_create fails with EAGAIN after the first Allowed threads it made. Only in a test
// program that has refused_threads.cpp among its own sources (its pthread_create stands in for the
// C library's for the whole program).

class RefusedThreads {
public:
    explicit RefusedThreads(int Allowed = 0);
    ~RefusedThreads();
    RefusedThreads(const RefusedThreads &) = delete;
    RefusedThreads &operator=(const RefusedThreads &) = delete;
};
