// How the lines of a text sit in their rectangle: the alignment, and what a line too wide for
// it shows (this is all the text layout reads).
#pragma once

#include "platform/foundation/NSObject.h"

#include <memory>

enum NSTextAlignment : int {
    NSTextAlignmentLeft = 0,
    NSTextAlignmentRight = 1,
    NSTextAlignmentCenter = 2,
    NSTextAlignmentJustified = 3,
    NSTextAlignmentNatural = 4,
};

// Lines are never wrapped: every mode but NSLineBreakByTruncatingMiddle draws a line too wide
// for its rectangle whole (clipped by the view).
enum NSLineBreakMode : int {
    NSLineBreakByWordWrapping = 0,
    NSLineBreakByCharWrapping = 1,
    NSLineBreakByClipping = 2,
    NSLineBreakByTruncatingHead = 3,
    NSLineBreakByTruncatingTail = 4,
    NSLineBreakByTruncatingMiddle = 5,
};

class NSParagraphStyle : public NSObject {
public:
    NSTextAlignment alignment() const { return alignment_; }
    NSLineBreakMode lineBreakMode() const { return lineBreakMode_; }

protected:
    friend class NSObject;
    NSParagraphStyle() = default;

    NSTextAlignment alignment_ = NSTextAlignmentNatural;
    NSLineBreakMode lineBreakMode_ = NSLineBreakByWordWrapping;
};
