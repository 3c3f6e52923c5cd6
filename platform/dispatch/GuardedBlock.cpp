/*
 * Catches anything a block throws: a std::exception is reported with its what() text, anything
 * else with a plain line.
 */
#include "platform/dispatch/GuardedBlock.h"

#include <cstdio>
#include <exception>

namespace zkv::dispatch {

void runGuarded(const std::function<void()>& block) {
    try {
        block();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "dispatch: a block failed: %s\n", failure.what());
    } catch (...) {
        std::fprintf(stderr, "dispatch: a block failed\n");
    }
}

} // namespace zkv::dispatch
