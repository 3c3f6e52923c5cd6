// An attributed text whose attributes can be changed over ranges.
#pragma once

#include "platform/appkit/text/NSAttributedString.h"

class NSMutableAttributedString final : public NSAttributedString {
public:
    static std::shared_ptr<NSMutableAttributedString> initWithString(std::string_view string);
    static std::shared_ptr<NSMutableAttributedString> initWithStringAttributes(std::string_view string,
                                                                               NSAttributes attributes);
    static std::shared_ptr<NSMutableAttributedString>
    initWithAttributedString(const NSAttributedString& other);

    // A range reaching past the end is a programming error; it is cut to the text in release builds.
    void addAttributeValueRange(std::string_view name, std::shared_ptr<NSObject> value, NSRange range);
    void removeAttributeRange(std::string_view name, NSRange range);
    // Brackets a batch of changes; changes apply at once either way.
    void beginEditing() { ++editing_; }
    void endEditing() {
        if (editing_ > 0) {
            --editing_;
        }
    }

private:
    friend class NSObject;
    using NSAttributedString::NSAttributedString;

    template <class Change> void changeRange(NSRange range, Change change);

    int editing_ = 0;
};
