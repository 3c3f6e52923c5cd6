// A backdrop view: with the dark material it draws a dark translucent fill (the window system
// gives no blur of what lies behind the window, so the fill stands in for it).
#pragma once

#include "platform/appkit/NSView.h"

enum NSVisualEffectMaterial : int {
    NSVisualEffectMaterialAppearanceBased = 0,
    NSVisualEffectMaterialLight = 1,
    NSVisualEffectMaterialDark = 2,
    NSVisualEffectMaterialTitlebar = 3,
};

enum NSVisualEffectBlendingMode : int {
    NSVisualEffectBlendingModeBehindWindow = 0,
    NSVisualEffectBlendingModeWithinWindow = 1,
};

enum NSVisualEffectState : int {
    NSVisualEffectStateFollowsWindowActiveState = 0,
    NSVisualEffectStateActive = 1,
    NSVisualEffectStateInactive = 2,
};

class NSVisualEffectView : public NSView {
public:
    static std::shared_ptr<NSVisualEffectView> initWithFrame(NSRect frame);

    NSVisualEffectMaterial material() const { return material_; }
    void setMaterial(NSVisualEffectMaterial material);
    void setBlendingMode(NSVisualEffectBlendingMode mode);
    void setState(NSVisualEffectState state);

    void drawRect(NSRect dirtyRect) override;

protected:
    friend class NSObject;
    explicit NSVisualEffectView(NSRect frame) : NSView(frame) {}

private:
    NSVisualEffectMaterial material_ = NSVisualEffectMaterialAppearanceBased;
    NSVisualEffectBlendingMode blendingMode_ = NSVisualEffectBlendingModeBehindWindow;
    NSVisualEffectState state_ = NSVisualEffectStateFollowsWindowActiveState;
};
