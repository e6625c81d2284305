#include "platform/system/aside_thread.h"

#include <pthread.h>
#include <sched.h>

void moveOffThisCore(std::thread::native_handle_type thread) {
    // Any core the program may use but this one; with no other, it stays where it is.
    cpu_set_t cores;
    const int here = sched_getcpu();
    if (here >= 0 && pthread_getaffinity_np(pthread_self(), sizeof cores, &cores) == 0) {
        CPU_CLR(here, &cores);
        if (CPU_COUNT(&cores) > 0) {
            pthread_setaffinity_np(thread, sizeof cores, &cores);
        }
    }
}
