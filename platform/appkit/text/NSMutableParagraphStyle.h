// A paragraph style whose alignment and line break mode can be set.
#pragma once

#include "platform/appkit/text/NSParagraphStyle.h"

class NSMutableParagraphStyle final : public NSParagraphStyle {
public:
    static std::shared_ptr<NSMutableParagraphStyle> paragraphStyle();

    void setAlignment(NSTextAlignment alignment) { alignment_ = alignment; }
    void setLineBreakMode(NSLineBreakMode mode) { lineBreakMode_ = mode; }

private:
    friend class NSObject;
    NSMutableParagraphStyle() = default;
};
