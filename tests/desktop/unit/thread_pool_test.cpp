// cpu-threads' workers: started after frames that ran on the caller alone,
// they wake for the next frame only, and every band of it runs once.
#include "desktop/renderer/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

TEST(RowPool, WorkersStartedAfterFramesOfOneBandRunOnlyTheNextFrames)
{
    std::atomic<int> before{0};
    for (int i = 0; i < 3; ++i)
        run_row_bands([&](unsigned band, unsigned bands) {
            EXPECT_EQ(band, 0u);
            EXPECT_EQ(bands, 1u);
            ++before;
        });
    EXPECT_EQ(before, 3);
    start_row_pool();
    // A worker that took the frames before for its own would run them now, with no work left to run.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (int frame = 0; frame < 3; ++frame) {
        std::mutex lock;
        std::multiset<unsigned> ran;
        unsigned seen_bands = 0;
        run_row_bands([&](unsigned band, unsigned bands) {
            const std::lock_guard<std::mutex> hold(lock);
            ran.insert(band);
            seen_bands = bands;
        });
        EXPECT_EQ(seen_bands, row_pool_bands());
        EXPECT_EQ(ran.size(), row_pool_bands());
        for (unsigned b = 0; b < row_pool_bands(); ++b)
            EXPECT_EQ(ran.count(b), 1u) << "band " << b;
    }
    stop_row_pool();
}
