// Core Animation's time base.
#pragma once

using CFTimeInterval = double;

// The current media time in seconds (monotonic; see zkv::AnimationClock for tests).
CFTimeInterval CACurrentMediaTime();
