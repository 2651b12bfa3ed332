// A fixed set of threads that share out numbered tasks; the calling thread
// works too. Where threads cannot be started (the page without shared
// memory), every task runs on the caller.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace explore {

class WorkerPool {
public:
    // threads 0: every core. At least one (the caller).
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int size() const { return size_; }

    // Runs task(0) .. task(tasks - 1), each once, spread over the threads;
    // returns when all are done.
    template <typename F>
    void run(int tasks, F& task) {
        run_tasks(tasks, [](void* f, int i) { (*static_cast<F*>(f))(i); }, &task);
    }

    // Every core, as the pool counts them (1 where threads cannot be started).
    static int cores();

private:
    using TaskFn = void (*)(void*, int);
    void run_tasks(int tasks, TaskFn fn, void* context);
    void work();
    // Takes and runs tasks of the round `claims` holds while there are any;
    // returns the round it last saw.
    std::uint32_t take_tasks();

    int size_ = 1;
    std::vector<std::thread> workers_;
    // A round's work, set before the round is published in claims_.
    std::atomic<TaskFn> fn_{nullptr};
    std::atomic<void*> context_{nullptr};
    // The round (32 bits), its tasks and its next task (16 bits each) in one
    // word: a task is taken by moving the count on within the same word, so a
    // worker that wakes late can never take a task of a round that is over,
    // nor one past its end, nor hold one back.
    std::atomic<std::uint64_t> claims_{0};
    std::atomic<int> done_{0};  // tasks of the round finished
    std::atomic<bool> stopping_{false};
    // Where an idle worker sleeps until the next round.
    std::mutex mutex_;
    std::condition_variable wake_;
};

}  // namespace explore
