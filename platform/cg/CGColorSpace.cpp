/*
 * Device RGB colour spaces: each create makes a new object, and retain and release go to the
 * shared counting helpers.
 */
#include "platform/cg/CGColorSpace.h"

#include "platform/cg/CGObjects.h"

CGColorSpaceRef CGColorSpaceCreateDeviceRGB() {
    return new CGColorSpace;
}

CGColorSpaceRef CGColorSpaceRetain(CGColorSpaceRef space) {
    return zkv::cg::retainRef(space);
}

void CGColorSpaceRelease(CGColorSpaceRef space) {
    zkv::cg::releaseRef(space);
}
