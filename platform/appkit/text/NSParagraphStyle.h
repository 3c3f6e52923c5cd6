// How the lines of a text sit in their rectangle: the alignment (this is all the text layout reads).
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

class NSParagraphStyle : public NSObject {
public:
    static std::shared_ptr<NSParagraphStyle> defaultParagraphStyle();

    NSTextAlignment alignment() const { return alignment_; }

protected:
    NSParagraphStyle() = default;

    NSTextAlignment alignment_ = NSTextAlignmentNatural;
};
