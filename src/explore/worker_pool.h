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
    void take_tasks();

    int size_ = 1;
    std::vector<std::thread> workers_;
    // A round's work, set before round_ moves on.
    int tasks_ = 0;
    TaskFn fn_ = nullptr;
    void* context_ = nullptr;
    std::atomic<std::uint64_t> round_{0};
    std::atomic<int> next_{0};
    std::atomic<int> pending_{0};  // workers still in the round
    std::atomic<bool> stopping_{false};
    // Where an idle worker sleeps once it has waited a while for the next round.
    std::mutex mutex_;
    std::condition_variable wake_;
};

}  // namespace explore
