// A colour with its components, and the Core Graphics colour it hands to layers.
//
//     layer->setBackgroundColor(NSColor::colorWithRedGreenBlueAlpha(19 / 255.0, 20 / 255.0, 20 / 255.0,
//     0.7)->CGColor());
#pragma once

#include "platform/cg/CGColor.h"
#include "platform/foundation/NSObject.h"
#include "platform/quartzcore/AnimatableValue.h"

#include <memory>

class NSColor final : public NSObject {
public:
    // Where the components came from; every space draws the same on this platform.
    enum class Space { calibratedRGB, deviceRGB, calibratedWhite };

    static std::shared_ptr<NSColor> whiteColor();
    static std::shared_ptr<NSColor> blackColor();
    static std::shared_ptr<NSColor> grayColor();      // white 0.5
    static std::shared_ptr<NSColor> lightGrayColor(); // white 2/3
    static std::shared_ptr<NSColor> darkGrayColor();  // white 1/3
    static std::shared_ptr<NSColor> clearColor();     // white 0, alpha 0
    static std::shared_ptr<NSColor> blueColor();

    // Components are clamped to 0…1.
    static std::shared_ptr<NSColor> colorWithRedGreenBlueAlpha(CGFloat red, CGFloat green, CGFloat blue,
                                                               CGFloat alpha);
    static std::shared_ptr<NSColor> colorWithDeviceRedGreenBlueAlpha(CGFloat red, CGFloat green, CGFloat blue,
                                                                     CGFloat alpha);
    static std::shared_ptr<NSColor> colorWithWhiteAlpha(CGFloat white, CGFloat alpha);

    ~NSColor() override;

    CGFloat redComponent() const { return rgba_.red; }
    CGFloat greenComponent() const { return rgba_.green; }
    CGFloat blueComponent() const { return rgba_.blue; }
    CGFloat alphaComponent() const { return rgba_.alpha; }
    Space colorSpace() const { return space_; }
    const zkv::RGBA& rgba() const { return rgba_; }
    bool isEqualToColor(const NSColor& other) const { return rgba_ == other.rgba_; }

    // Owned by the colour: valid while it lives; a layer that keeps it retains it.
    CGColorRef CGColor() const;

    // The colour of later fills and strokes (set: both) in the current graphics context.
    void set() const;
    void setFill() const;
    void setStroke() const;

private:
    friend class NSObject;
    NSColor(zkv::RGBA rgba, Space space) : rgba_(rgba), space_(space) {}

    static std::shared_ptr<NSColor> make(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha,
                                         Space space);

    zkv::RGBA rgba_;
    Space space_;
    mutable CGColorRef cgColor_ = nullptr;
};
