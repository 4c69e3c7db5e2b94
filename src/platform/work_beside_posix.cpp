#include "platform/work_beside.h"

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#endif

namespace quorlan {

std::thread StartBeside(std::function<void()> work)
{
#ifdef __linux__
    // Linux puts a new thread in its starter's queue, where it waits for the
    // starter's time slice and then shares its processor until the load
    // balancer moves it, several milliseconds of a start-up. Moved off the
    // starter's processor before it first runs, it starts at once on an idle
    // one; it then takes back every processor the process may use.
    cpu_set_t allowed;
    const int here = sched_getcpu();
    if (here < 0 || sched_getaffinity(0, sizeof allowed, &allowed) != 0 || !CPU_ISSET(here, &allowed)
        || CPU_COUNT(&allowed) < 2)
        return std::thread(std::move(work));
    std::promise<void> placed;
    std::thread thread([work = std::move(work), allowed, placedThere = placed.get_future()]() mutable {
        placedThere.wait();
        pthread_setaffinity_np(pthread_self(), sizeof allowed, &allowed);
        work();
    });
    cpu_set_t elsewhere = allowed;
    CPU_CLR(here, &elsewhere);
    // Only a start that waits is lost if the move fails.
    pthread_setaffinity_np(thread.native_handle(), sizeof elsewhere, &elsewhere);
    placed.set_value();
    return thread;
#else
    return std::thread(std::move(work));
#endif
}

} // namespace quorlan
