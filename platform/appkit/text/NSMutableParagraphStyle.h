// A paragraph style whose alignment can be set.
#pragma once

#include "platform/appkit/text/NSParagraphStyle.h"

class NSMutableParagraphStyle final : public NSParagraphStyle {
public:
    static std::shared_ptr<NSMutableParagraphStyle> paragraphStyle();

    void setAlignment(NSTextAlignment alignment) { alignment_ = alignment; }

private:
    NSMutableParagraphStyle() = default;
};
