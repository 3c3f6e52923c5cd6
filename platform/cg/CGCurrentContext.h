// The context that drawing without an explicit one goes to (NSImage's lockFocus, drawInRect), per thread.
//
//     zkv::cg::pushCurrentContext(canvas);
//     image->drawInRect...(...); // draws into canvas
//     zkv::cg::popCurrentContext();
#pragma once

#include "platform/cg/CGContext.h"

#include <memory>

namespace zkv::cg {

// The top of this thread's stack, or null. Not retained for the caller.
CGContextRef currentContext();
// The stack holds a reference to each context on it.
void pushCurrentContext(CGContextRef context);
// Does nothing on an empty stack. The top's attachment goes first.
void popCurrentContext();

// What a layer above keeps for the context at the top of this thread's stack while it is there
// (AppKit's graphics context for a focused image); none on an empty stack or when none was set.
const std::shared_ptr<void>& currentContextAttachment();
// Ignored on an empty stack.
void setCurrentContextAttachment(std::shared_ptr<void> attachment);

} // namespace zkv::cg
