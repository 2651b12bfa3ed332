#include "explore/worker_pool.h"

#include <chrono>

namespace explore {
namespace {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool can_start_threads = false;
#else
constexpr bool can_start_threads = true;
#endif

// A worker that sleeps between the passes of one step wakes late on a busy
// machine (a millisecond and more, longer than a pass), and every band waits
// for the last: so it spins this long for the next round before it sleeps.
constexpr auto spin_before_sleep = std::chrono::microseconds(500);

inline void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Spins until done() or the time is up; true when done.
template <typename Done>
bool spin_until(Done done, std::chrono::microseconds limit) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (done()) return true;
            pause();
        }
        if (std::chrono::steady_clock::now() - start > limit) return false;
    }
}

}  // namespace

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
        stopping_.store(true);
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void WorkerPool::run_tasks(int tasks, TaskFn fn, void* context) {
    if (workers_.empty() || tasks <= 1) {
        for (int i = 0; i < tasks; ++i) fn(context, i);
        return;
    }
    tasks_ = tasks;
    fn_ = fn;
    context_ = context;
    next_.store(0, std::memory_order_relaxed);
    pending_.store(static_cast<int>(workers_.size()), std::memory_order_relaxed);
    {
        // Under the lock, so that a worker about to sleep sees the new round.
        std::lock_guard<std::mutex> lock(mutex_);
        round_.fetch_add(1, std::memory_order_release);
    }
    wake_.notify_all();
    take_tasks();
    // The others finish about when the caller does: spin, then give the core away.
    auto all_done = [this] { return pending_.load(std::memory_order_acquire) == 0; };
    while (!spin_until(all_done, std::chrono::microseconds(50))) std::this_thread::yield();
}

void WorkerPool::take_tasks() {
    for (;;) {
        const int task = next_.fetch_add(1, std::memory_order_relaxed);
        if (task >= tasks_) return;
        fn_(context_, task);
    }
}

void WorkerPool::work() {
    std::uint64_t seen = 0;
    for (;;) {
        auto new_round = [&] {
            return stopping_.load(std::memory_order_acquire) || round_.load(std::memory_order_acquire) != seen;
        };
        if (!spin_until(new_round, spin_before_sleep)) {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, new_round);
        }
        if (stopping_.load(std::memory_order_acquire)) return;
        seen = round_.load(std::memory_order_acquire);
        take_tasks();
        pending_.fetch_sub(1, std::memory_order_acq_rel);
    }
}

}  // namespace explore
