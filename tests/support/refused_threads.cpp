#include "refused_threads.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>

namespace {

std::atomic<int> s_allowed{-1}; // -1: every thread made
std::atomic<int> s_made{0};

using CreateThread = int (*)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);

// The pthread_create this one stands in front of: a sanitizer's where the program has one (it must
// see every thread: its leak check reads their stacks, and a sanitizer linked into the program
// itself is not the next one after it), else the C library's.
CreateThread nextCreateThread()
{
    if (void *checker = dlsym(RTLD_DEFAULT, "__interceptor_pthread_create"))
        return reinterpret_cast<CreateThread>(checker);
    return reinterpret_cast<CreateThread>(dlsym(RTLD_NEXT, "pthread_create"));
}

} // namespace

// Found before the C library's by every caller in the program, Qt's among them.
extern "C" int pthread_create(pthread_t *Thread, const pthread_attr_t *Attributes, void *(*Start)(void *), void *Argument)
{
    static const CreateThread real = nextCreateThread();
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
