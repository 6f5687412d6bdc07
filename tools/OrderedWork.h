// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Work items done on several threads, their results taken in the order of the items.

#include <cstddef>
#include <functional>

#include "DecodePipeline.h"

namespace sorvel::tools {

struct OrderedWork {
    std::size_t count = 0;
    unsigned threads = 1;
    // Items for which this is true are done on the calling thread at their turn (standard
    // input, which prints as it goes); all others on the worker threads.
    std::function<bool(std::size_t)> onCaller;
    std::function<DecodeResult(std::size_t)> work;
    // Called on the calling thread, item after item.
    std::function<void(std::size_t, DecodeResult&)> done;
};

// Returns when every item is done. Fewer threads than asked are used when the system
// refuses more, none for a lone item; with none at all the calling thread does everything.
void RunInOrder(const OrderedWork& w);

} // namespace sorvel::tools
