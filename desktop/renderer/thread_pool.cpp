// A generation counter wakes the workers; the last one done wakes the caller.
#include "desktop/renderer/thread_pool.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

// The lock guards generation, pending, quit and work while workers run; bands is set before they
// start, so they read it without the lock.
struct RowPool {
    std::vector<std::thread> threads;
    std::mutex lock;
    std::condition_variable go, done;
    unsigned generation = 0, pending = 0, bands = 1;
    bool quit = false;
    const std::function<void(unsigned, unsigned)> *work = nullptr;
};
RowPool pool;

// `seen` is the generation at the worker's start: frames run before the pool
// started are not its to run.
void pool_worker(unsigned band, unsigned seen)
{
    for (;;) {
        const std::function<void(unsigned, unsigned)> *work = nullptr;
        {
            std::unique_lock<std::mutex> hold(pool.lock);
            pool.go.wait(hold, [&] { return pool.quit || pool.generation != seen; });
            if (pool.quit)
                return;
            seen = pool.generation;
            work = pool.work;
        }
        (*work)(band, pool.bands);
        std::lock_guard<std::mutex> hold(pool.lock);
        if (--pool.pending == 0)
            pool.done.notify_one();
    }
}

} // namespace

void start_row_pool()
{
    if (!pool.threads.empty())
        return;
    // Whatever way the process ends, the workers are told to quit and joined
    // first: the pool's destructor would wait on them for ever.
    static bool joined_at_exit = false;
    if (!joined_at_exit)
        joined_at_exit = std::atexit(stop_row_pool) == 0;
    pool.quit = false;
    pool.bands = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned band = 1; band < pool.bands; ++band)
        pool.threads.emplace_back(pool_worker, band, pool.generation);
}

void run_row_bands(const std::function<void(unsigned band, unsigned bands)> &band)
{
    {
        std::lock_guard<std::mutex> hold(pool.lock);
        // Borrowed, not copied: the caller's function must outlive the run, which holds because
        // this call waits until pending is 0.
        pool.work = &band;
        pool.pending = pool.bands - 1;
        ++pool.generation;
    }
    pool.go.notify_all();
    band(0, pool.bands);
    std::unique_lock<std::mutex> hold(pool.lock);
    pool.done.wait(hold, [] { return pool.pending == 0; });
    pool.work = nullptr;
}

unsigned row_pool_bands() { return pool.bands; }

void stop_row_pool()
{
    {
        // Set under the lock, quit cannot slip in between a worker's check and its sleep, which
        // would lose the wake-up.
        std::lock_guard<std::mutex> hold(pool.lock);
        pool.quit = true;
    }
    pool.go.notify_all();
    for (std::thread &t : pool.threads)
        t.join();
    pool.threads.clear();
}
