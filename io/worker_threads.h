// Work spread over threads inside one operation (the signature search of a large target).
// The helper threads run with every signal blocked, so that the interrupt signals
// (io/signals.h) are taken by the host's thread alone, as they are without helpers.
#pragma once

#include <functional>

namespace io {

// Runs body(0) on the calling thread and body(1) .. body(count - 1) on helper threads,
// and returns once every one has returned. Where a helper thread cannot be had (none at
// all in a build without threads) its body does not run, so the bodies must share
// their work out among themselves (a queue), not each own a fixed part of it.
void runOnWorkers(int count, const std::function<void(int)>& body);

}  // namespace io
