// Core Graphics colour spaces: only device RGB, the one every image and canvas here uses.
#pragma once

#include <cstddef>

struct CGColorSpace;
using CGColorSpaceRef = CGColorSpace*;

// One reference to the caller.
CGColorSpaceRef CGColorSpaceCreateDeviceRGB();
// Both accept null; retain returns its argument.
CGColorSpaceRef CGColorSpaceRetain(CGColorSpaceRef space);
void CGColorSpaceRelease(CGColorSpaceRef space);
