/*
 * Edits the spans of an attributed string in place. Each change splits spans at the range's two
 * ends and then applies a callback to every span in between. Neighbouring spans with equal
 * attributes are never merged back together.
 */
#include "platform/appkit/text/NSMutableAttributedString.h"

#include "platform/appkit/text/TextEncoding.h"

#include <algorithm>
#include <cassert>

std::shared_ptr<NSMutableAttributedString>
NSMutableAttributedString::initWithString(std::string_view string) {
    return initWithStringAttributes(string, {});
}

std::shared_ptr<NSMutableAttributedString>
NSMutableAttributedString::initWithStringAttributes(std::string_view string, NSAttributes attributes) {
    return construct<NSMutableAttributedString>(zkv::utf16FromUtf8(string), std::move(attributes));
}

std::shared_ptr<NSMutableAttributedString>
NSMutableAttributedString::initWithAttributedString(const NSAttributedString& other) {
    // Starts from empty text, which has no span, so the appended spans cover the copied text
    // exactly and keep the source's splits.
    auto copy = initWithString("");
    for (const Run& run : other.runs()) {
        copy->text_ += run.text;
        copy->spans_.push_back(Span{run.text.size(), *run.attributes});
    }
    return copy;
}

template <class Change> void NSMutableAttributedString::changeRange(NSRange range, Change change) {
    // When asserts are off, an overlong range is clamped to the text's end.
    assert(range.location + range.length <= text_.size());
    std::size_t begin = std::min(range.location, text_.size());
    std::size_t end = std::min(range.location + range.length, text_.size());
    // An empty range returns before splitting, so the spans stay as they were.
    if (begin >= end) {
        return;
    }
    std::size_t first = splitAt(begin);
    // Splitting at the end inserts only after the span that starts at begin, so first is still
    // correct. For example, [10] with range {2, 3} becomes [2, 3, 5], with first 1 and last 2.
    std::size_t last = splitAt(end);
    for (std::size_t i = first; i < last; ++i) {
        change(spans_[i].attributes);
    }
}

void NSMutableAttributedString::addAttributeValueRange(std::string_view name, std::shared_ptr<NSObject> value,
                                                       NSRange range) {
    // insert_or_assign replaces a value already stored under that name.
    changeRange(range,
                [&](NSAttributes& attributes) { attributes.insert_or_assign(std::string(name), value); });
}

void NSMutableAttributedString::removeAttributeRange(std::string_view name, NSRange range) {
    // A name that isn't present leaves the map unchanged, but the spans are still split at the
    // range's ends.
    changeRange(range, [&](NSAttributes& attributes) {
        auto found = attributes.find(name);
        if (found != attributes.end()) {
            attributes.erase(found);
        }
    });
}
