#include "explore/worker_pool.h"

namespace explore {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool can_start_threads = false;
#else
constexpr bool can_start_threads = true;
#endif

int WorkerPool::cores() {
    if (!can_start_threads) return 1;
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(n);
}

WorkerPool::WorkerPool(int threads) {
    size_ = threads <= 0 ? cores() : threads;
    if (!can_start_threads) size_ = 1;
    workers_.reserve(size_ - 1);
    for (int i = 1; i < size_; ++i) workers_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void WorkerPool::run_tasks(int tasks, TaskFn fn, void* context) {
    if (workers_.empty() || tasks <= 1) {
        for (int i = 0; i < tasks; ++i) fn(context, i);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        tasks_ = tasks;
        next_ = 0;
        fn_ = fn;
        context_ = context;
        busy_ = static_cast<int>(workers_.size());
        ++round_;
    }
    wake_.notify_all();
    take_tasks();
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return busy_ == 0; });
}

void WorkerPool::take_tasks() {
    for (;;) {
        int task;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (next_ >= tasks_) return;
            task = next_++;
        }
        fn_(context_, task);
    }
}

void WorkerPool::work() {
    std::uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || round_ != seen; });
            if (stopping_) return;
            seen = round_;
        }
        take_tasks();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (--busy_ == 0) done_.notify_one();
        }
    }
}

}  // namespace explore
