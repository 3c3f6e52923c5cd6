// The context that drawing without an explicit one goes to (NSImage's lockFocus, drawInRect), per thread.
//
//     zkv::cg::pushCurrentContext(canvas);
//     image->drawInRect...(...); // draws into canvas
//     zkv::cg::popCurrentContext();
#pragma once

#include "platform/cg/CGContext.h"

namespace zkv::cg {

// The top of this thread's stack, or null. Not retained for the caller.
CGContextRef currentContext();
// The stack holds a reference to each context on it.
void pushCurrentContext(CGContextRef context);
// Does nothing on an empty stack.
void popCurrentContext();

} // namespace zkv::cg
