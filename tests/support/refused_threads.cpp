#include "refused_threads.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>

namespace {

std::atomic<int> s_allowed{-1}; // -1: every thread made
std::atomic<int> s_made{0};

using CreateThread = int (*)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);

} // namespace

// Found before the C library's by every caller in the program, Qt's among them.
extern "C" int pthread_create(pthread_t *Thread, const pthread_attr_t *Attributes, void *(*Start)(void *), void *Argument)
{
    static const auto real = reinterpret_cast<CreateThread>(dlsym(RTLD_NEXT, "pthread_create"));
    const int allowed = s_allowed.load();
    if (allowed >= 0 && s_made++ >= allowed)
        return EAGAIN;
    return real(Thread, Attributes, Start, Argument);
}

RefusedThreads::RefusedThreads(int Allowed)
{
    s_made = 0;
    s_allowed = Allowed;
}

RefusedThreads::~RefusedThreads()
{
    s_allowed = -1;
}
