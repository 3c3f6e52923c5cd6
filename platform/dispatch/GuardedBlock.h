// Runs a queue's block so that an exception it throws ends only that block: the queue writes one
// line about it on standard error and goes on with the next block, and a group still sees the
// block leave. Nothing else catches what a block throws, and an escape from a thread would end
// the whole process.
#pragma once

#include <functional>

namespace zkv::dispatch {

void runGuarded(const std::function<void()>& block);

} // namespace zkv::dispatch
