#pragma once

#include <functional>

// Ending runs when the benchmarks are done, before the application ends (the last registered
// first): for fixtures kept from one benchmark to the next.
void AtBenchEnd(std::function<void()> Ending);

#include <memory>

// A fixture made at its first use and kept for the rest of the run, ended with the benchmarks.
template <class T>
T &KeptFixture()
{
    static std::unique_ptr<T> made;
    if (!made) {
        made = std::make_unique<T>();
        AtBenchEnd([] { made.reset(); });
    }
    return *made;
}
