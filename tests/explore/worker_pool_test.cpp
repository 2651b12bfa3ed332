// The kernels' thread pool: every task of a round runs once, on whichever
// thread is free, however late a worker wakes, and a round is over only
// when all its tasks are.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "explore/worker_pool.h"

namespace {

using explore::WorkerPool;

}  // namespace

TEST(ExploreWorkerPool, EveryTaskOnceInRoundsBackToBack) {
    for (const int threads : {1, 2, 3, 8}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        WorkerPool pool(threads);
        std::vector<std::atomic<int>> runs(8);
        // Short rounds one after the other: where a late worker could take a
        // task past a round's end, or one of a round that is over.
        for (int round = 0; round < 20000; ++round) {
            const int tasks = 2 + round % 6;
            for (std::atomic<int>& r : runs) r.store(0);
            auto task = [&](int i) { runs[static_cast<std::size_t>(i)].fetch_add(1); };
            pool.run(tasks, task);
            for (int i = 0; i < 8; ++i) {
                ASSERT_EQ(runs[static_cast<std::size_t>(i)].load(), i < tasks ? 1 : 0)
                    << "round " << round << " task " << i;
            }
        }
    }
}

TEST(ExploreWorkerPool, MoreTasksThanARoundHolds) {
    WorkerPool pool(4);
    std::vector<std::atomic<int>> runs(150001);
    auto task = [&](int i) { runs[static_cast<std::size_t>(i)].fetch_add(1); };
    pool.run(static_cast<int>(runs.size()), task);
    for (std::size_t i = 0; i < runs.size(); ++i) ASSERT_EQ(runs[i].load(), 1) << "task " << i;
    int none = 0;
    auto nothing = [&](int) { ++none; };
    pool.run(0, nothing);
    EXPECT_EQ(none, 0);
}
