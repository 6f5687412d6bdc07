// SPDX-License-Identifier: GPL-3.0-or-later
#include "OrderedWork.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace sorvel::tools {

// Spreads work over threads while handing results to done on the calling thread in index order.
// Workers take indices from a shared counter and park results in slots; the caller walks the
// slots, doing the onCaller items itself.
void RunInOrder(const OrderedWork& w)
{
    std::vector<std::optional<DecodeResult>> results(w.count);
    std::mutex lock;
    std::condition_variable ready;
    std::atomic<std::size_t> next{0};

    auto worker = [&] {
        for (;;) {
            const std::size_t i = next.fetch_add(1);
            if (i >= w.count)
                return;
            if (w.onCaller(i))
                continue;
            // Runs outside the lock, so workers decode in parallel and hold it only to store.
            DecodeResult r = w.work(i);
            std::lock_guard<std::mutex> hold(lock);
            results[i] = std::move(r);
            ready.notify_all();
        }
    };

    std::size_t forWorkers = 0;
    for (std::size_t i = 0; i < w.count; ++i)
        forWorkers += w.onCaller(i) ? 0 : 1;
    std::vector<std::thread> threads;
    // A lone item gains nothing from a thread: the caller would only wait, and waking it costs.
    const std::size_t wanted = forWorkers > 1 ? std::min<std::size_t>(w.threads, forWorkers) : 0;
    for (std::size_t t = 0; t < wanted; ++t) {
        try {
            // If the system refuses a thread, those already started carry on; with none, the
            // caller does everything.
            threads.emplace_back(worker);
        } catch (const std::system_error&) {
            break;
        }
    }

    for (std::size_t i = 0; i < w.count; ++i) {
        DecodeResult r;
        if (w.onCaller(i) || threads.empty()) {
            r = w.work(i);
        } else {
            std::unique_lock<std::mutex> hold(lock);
            // The predicate covers results stored before the wait and wake-ups for other indices.
            ready.wait(hold, [&] { return results[i].has_value(); });
            r = std::move(*results[i]);
            results[i].reset();
        }
        w.done(i, r);
    }
    for (std::thread& t : threads)
        t.join();
}

} // namespace sorvel::tools
