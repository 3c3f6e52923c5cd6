// Constants shared by AppKit's drawing and window calls.
#pragma once

#include "platform/appkit/NSGeometry.h"

// Where addSubview:positioned:relativeTo: puts a view among its siblings.
enum NSWindowOrderingMode : int {
    NSWindowBelow = -1,
    NSWindowOut = 0,
    NSWindowAbove = 1,
};

// How a drawn image meets what is already there.
enum NSCompositingOperation : int {
    NSCompositingOperationClear = 0,
    NSCompositingOperationCopy = 1,
    NSCompositingOperationSourceOver = 2,
    NSCompositingOperationSourceIn = 3,
    NSCompositingOperationSourceOut = 4,
    NSCompositingOperationSourceAtop = 5,
};
