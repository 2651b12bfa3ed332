#include "explore/worker_pool.h"

#include <algorithm>
#include <chrono>

namespace explore {
namespace {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool can_start_threads = false;
#else
constexpr bool can_start_threads = true;
#endif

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

constexpr int most_tasks = 0xFFFF;  // a round's, in the claims word
std::uint32_t round_of(std::uint64_t claims) { return static_cast<std::uint32_t>(claims >> 32); }
std::uint32_t tasks_of(std::uint64_t claims) { return static_cast<std::uint32_t>(claims >> 16) & 0xFFFF; }
std::uint32_t next_of(std::uint64_t claims) { return static_cast<std::uint32_t>(claims) & 0xFFFF; }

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
    if (tasks > most_tasks) {
        // Rounds of as many as the word holds, each a slice of the whole.
        struct Slice {
            TaskFn fn;
            void* context;
            int first;
        };
        for (int first = 0; first < tasks; first += most_tasks) {
            Slice slice{fn, context, first};
            run_tasks(std::min(most_tasks, tasks - first),
                      [](void* s, int i) {
                          const Slice& piece = *static_cast<Slice*>(s);
                          piece.fn(piece.context, piece.first + i);
                      },
                      &slice);
        }
        return;
    }
    // The last round is over (every task done), so no worker reads these now.
    fn_.store(fn, std::memory_order_relaxed);
    context_.store(context, std::memory_order_relaxed);
    done_.store(0, std::memory_order_relaxed);
    {
        // Under the lock, so that a worker about to sleep sees the new round.
        std::lock_guard<std::mutex> lock(mutex_);
        const std::uint64_t round = round_of(claims_.load(std::memory_order_relaxed)) + 1u;
        claims_.store(round << 32 | std::uint64_t(tasks) << 16, std::memory_order_release);
    }
    wake_.notify_all();
    take_tasks();
    // The others finish about when the caller does: spin, then give the core away.
    auto all_done = [&] { return done_.load(std::memory_order_acquire) == tasks; };
    while (!spin_until(all_done, std::chrono::microseconds(50))) std::this_thread::yield();
}

std::uint32_t WorkerPool::take_tasks() {
    std::uint64_t claims = claims_.load(std::memory_order_acquire);
    for (;;) {
        if (next_of(claims) >= tasks_of(claims)) return round_of(claims);
        if (!claims_.compare_exchange_weak(claims, claims + 1, std::memory_order_acquire)) continue;
        // The round cannot end before this task does, so these are its own.
        fn_.load(std::memory_order_relaxed)(context_.load(std::memory_order_relaxed), static_cast<int>(next_of(claims)));
        done_.fetch_add(1, std::memory_order_release);
        claims = claims_.load(std::memory_order_acquire);
    }
}

void WorkerPool::work() {
    std::uint32_t seen = 0;
    for (;;) {
        auto new_round = [&] {
            return stopping_.load(std::memory_order_acquire) ||
                   round_of(claims_.load(std::memory_order_acquire)) != seen;
        };
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, new_round);
        }
        if (stopping_.load(std::memory_order_acquire)) return;
        seen = take_tasks();
    }
}

}  // namespace explore
