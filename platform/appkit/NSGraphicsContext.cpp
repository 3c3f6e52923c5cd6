/*
 * Resolves the current context per thread. While a Core Graphics canvas is current (an image
 * holding the focus), a context bound to that canvas is used; otherwise it is the one set for this
 * thread. A canvas's context is made on first request from the installed bitmap painter factory
 * and attached to the canvas together with its painter, so later requests reuse it. Save and
 * restore push and pop the colour state together with the painter's own save and restore, keeping
 * the two stacks in step.
 */
#include "platform/appkit/NSGraphicsContext.h"

#include "platform/cg/CGCurrentContext.h"

#include <mutex>

namespace {

// Per thread, so drawing passes on different threads never see each other's set context.
thread_local std::shared_ptr<NSGraphicsContext> currentSet;

// Guards the factory, which one variable holds for all threads, unlike the per-thread set context.
std::mutex factoryMutex;
NSGraphicsContext::BitmapPainterFactory bitmapPainterFactory;

// What a focused image's canvas carries while it has the focus: the context that draws into it.
struct FocusedDrawing {
    std::unique_ptr<zkv::Painter> painter;
    std::shared_ptr<NSGraphicsContext> context;
};

// None when no painter can draw into the canvas.
std::shared_ptr<NSGraphicsContext> focusedContext(CGContextRef canvas) {
    if (const std::shared_ptr<void>& attached = zkv::cg::currentContextAttachment()) {
        // Reuses the context already attached to this canvas; the attachment is taken to be the
        // FocusedDrawing stored below.
        return static_cast<FocusedDrawing*>(attached.get())->context;
    }
    std::unique_ptr<zkv::Painter> painter;
    {
        std::lock_guard<std::mutex> lock(factoryMutex);
        if (bitmapPainterFactory) {
            painter = bitmapPainterFactory(canvas);
        }
    }
    if (!painter) {
        return nullptr;
    }
    auto drawing = std::make_shared<FocusedDrawing>();
    drawing->painter = std::move(painter);
    // The context refers to the painter held in the same FocusedDrawing, so the painter lives as
    // long as the attachment keeps the pair.
    drawing->context = NSGraphicsContext::graphicsContextWithPainter(*drawing->painter, false);
    zkv::cg::setCurrentContextAttachment(drawing);
    return drawing->context;
}

// Drawing meant for a focused image goes nowhere else.
std::shared_ptr<NSGraphicsContext> current() {
    CGContextRef canvas = zkv::cg::currentContext();
    return canvas != nullptr ? focusedContext(canvas) : currentSet;
}

} // namespace

std::shared_ptr<NSGraphicsContext> NSGraphicsContext::graphicsContextWithPainter(zkv::Painter& painter,
                                                                                 bool flipped) {
    return construct<NSGraphicsContext>(painter, flipped);
}

std::shared_ptr<NSGraphicsContext> NSGraphicsContext::currentContext() {
    return current();
}

void NSGraphicsContext::setCurrentContext(const std::shared_ptr<NSGraphicsContext>& context) {
    currentSet = context;
}

void NSGraphicsContext::setBitmapPainterFactory(BitmapPainterFactory factory) {
    std::lock_guard<std::mutex> lock(factoryMutex);
    bitmapPainterFactory = std::move(factory);
}

void NSGraphicsContext::saveGraphicsState() {
    if (std::shared_ptr<NSGraphicsContext> context = current()) {
        context->saved_.push_back(context->state_);
        context->painter_.save();
    }
}

void NSGraphicsContext::restoreGraphicsState() {
    std::shared_ptr<NSGraphicsContext> context = current();
    // A restore with no context or no saved state is ignored, so the painter is never restored
    // past its own saves.
    if (!context || context->saved_.empty()) {
        return;
    }
    context->state_ = context->saved_.back();
    context->saved_.pop_back();
    context->painter_.restore();
}
