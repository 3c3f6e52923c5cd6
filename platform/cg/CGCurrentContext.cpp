/*
 * A per-thread stack of current contexts. Each entry holds a reference to its context and an
 * optional attachment. Push retains the context; pop drops the attachment before releasing the
 * context; the stack's destructor pops whatever entries are left.
 */
#include "platform/cg/CGCurrentContext.h"

#include <vector>

namespace zkv::cg {

namespace {

struct Entry {
    CGContextRef context = nullptr;
    std::shared_ptr<void> attachment;
};

struct ContextStack {
    std::vector<Entry> entries;

    ~ContextStack() {
        while (!entries.empty()) {
            pop();
        }
    }
    void pop() {
        // The attachment may still draw into the context as it goes.
        entries.back().attachment.reset();
        CGContextRelease(entries.back().context);
        entries.pop_back();
    }
};

// Each thread has its own stack, so pushes and pops on one thread never reach another thread's
// stack.
thread_local ContextStack stack;

} // namespace

CGContextRef currentContext() {
    return stack.entries.empty() ? nullptr : stack.entries.back().context;
}

void pushCurrentContext(CGContextRef context) {
    stack.entries.push_back(Entry{CGContextRetain(context), nullptr});
}

void popCurrentContext() {
    if (!stack.entries.empty()) {
        stack.pop();
    }
}

const std::shared_ptr<void>& currentContextAttachment() {
    // A static empty pointer, so the reference returned for an empty stack stays valid after the
    // call.
    static const std::shared_ptr<void> none;
    return stack.entries.empty() ? none : stack.entries.back().attachment;
}

void setCurrentContextAttachment(std::shared_ptr<void> attachment) {
    if (!stack.entries.empty()) {
        stack.entries.back().attachment = std::move(attachment);
    }
}

} // namespace zkv::cg
