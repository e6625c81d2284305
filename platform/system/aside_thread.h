#pragma once

#include <thread>
#include <utility>

// Moves a thread that has just been started off the caller's core: left to itself, a new
// thread waits on its parent's core until that core's scheduler hands it over, milliseconds
// later on a busy machine, by which time the main thread wants its result.
void moveOffThisCore(std::thread::native_handle_type thread);

// A thread for work the program will want soon, done aside while the main thread goes on,
// started at once on another core. Joined when it goes.
template <class Work> std::jthread startAside(Work&& work) {
    std::jthread thread(std::forward<Work>(work));
    moveOffThisCore(thread.native_handle());
    return thread;
}
