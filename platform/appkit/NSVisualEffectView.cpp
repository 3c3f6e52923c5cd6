/*
 * Draws the backdrop as one flat translucent grey fill over the bounds. Each setter marks the view
 * for display only when its value actually changes. Only the material is read when drawing.
 */
#include "platform/appkit/NSVisualEffectView.h"

#include "platform/appkit/NSBezierPath.h"
#include "platform/appkit/NSColor.h"

std::shared_ptr<NSVisualEffectView> NSVisualEffectView::initWithFrame(NSRect frame) {
    return construct<NSVisualEffectView>(frame);
}

void NSVisualEffectView::setMaterial(NSVisualEffectMaterial material) {
    if (material != material_) {
        material_ = material;
        setNeedsDisplay(true);
    }
}

void NSVisualEffectView::setBlendingMode(NSVisualEffectBlendingMode mode) {
    if (mode != blendingMode_) {
        blendingMode_ = mode;
        setNeedsDisplay(true);
    }
}

void NSVisualEffectView::setState(NSVisualEffectState state) {
    if (state != state_) {
        state_ = state;
        setNeedsDisplay(true);
    }
}

void NSVisualEffectView::drawRect(NSRect) {
    // The tones of the original's materials over a plain desktop: dark grey or light grey, translucent.
    bool dark = material_ == NSVisualEffectMaterialDark;
    // The dark material gives white level 0.16 at alpha 0.92; every other material,
    // appearance-based included, gives 0.92 at alpha 0.85.
    CGFloat level = dark ? 0.16 : 0.92;
    NSColor::colorWithWhiteAlpha(level, dark ? 0.92 : 0.85)->setFill();
    NSBezierPath::bezierPathWithRect(bounds())->fill();
}
