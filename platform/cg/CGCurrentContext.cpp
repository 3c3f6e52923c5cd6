#include "platform/cg/CGCurrentContext.h"

#include <vector>

namespace zkv::cg {

namespace {

struct ContextStack {
    std::vector<CGContextRef> contexts;

    ~ContextStack() {
        for (CGContextRef context : contexts) {
            CGContextRelease(context);
        }
    }
};

thread_local ContextStack stack;

} // namespace

CGContextRef currentContext() {
    return stack.contexts.empty() ? nullptr : stack.contexts.back();
}

void pushCurrentContext(CGContextRef context) {
    stack.contexts.push_back(CGContextRetain(context));
}

void popCurrentContext() {
    if (!stack.contexts.empty()) {
        CGContextRelease(stack.contexts.back());
        stack.contexts.pop_back();
    }
}

} // namespace zkv::cg
