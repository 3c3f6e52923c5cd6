/*
 * Stores UTF-16 text plus a list of spans whose lengths add up to the text length. Each span holds
 * one attribute map. Lookups walk the spans from the start and add up offsets. splitAt cuts a span
 * so that a mutable subclass can change attributes on exact ranges.
 */
#include "platform/appkit/text/NSAttributedString.h"

#include "platform/appkit/text/TextEncoding.h"
#include "platform/appkit/text/TextLayout.h"

#include <cassert>

NSAttributedString::NSAttributedString(std::u16string text, NSAttributes attributes)
    : text_(std::move(text)) {
    // Empty text keeps no span, so the spans always cover the text exactly.
    if (!text_.empty()) {
        spans_.push_back(Span{text_.size(), std::move(attributes)});
    }
}

std::shared_ptr<NSAttributedString> NSAttributedString::initWithStringAttributes(std::string_view string,
                                                                                 NSAttributes attributes) {
    return construct<NSAttributedString>(zkv::utf16FromUtf8(string), std::move(attributes));
}

std::string NSAttributedString::string() const {
    return zkv::utf8FromUtf16(text_);
}

// Example: with spans of lengths 3 and 4, index 5 is past the first span's end at 3. It lands in
// the second span, with range {3, 4}.
NSAttributes NSAttributedString::attributesAtIndexEffectiveRange(std::size_t index,
                                                                 NSRange* effectiveRange) const {
    assert(index < text_.size());
    std::size_t start = 0;
    for (const Span& span : spans_) {
        if (index < start + span.length) {
            if (effectiveRange != nullptr) {
                *effectiveRange = NSMakeRange(start, span.length);
            }
            return span.attributes;
        }
        start += span.length;
    }
    // Reached only for an index past the end when asserts are off. In that case the result is
    // empty and effectiveRange is left untouched.
    return {};
}

std::shared_ptr<NSObject> NSAttributedString::attributeAtIndexEffectiveRange(std::string_view name,
                                                                             std::size_t index,
                                                                             NSRange* effectiveRange) const {
    // The whole attribute map is copied before the one name is looked up. An absent name gives
    // null.
    NSAttributes attributes = attributesAtIndexEffectiveRange(index, effectiveRange);
    auto found = attributes.find(name);
    return found != attributes.end() ? found->second : nullptr;
}

// Compares attributes at each position, not span by span, so the same attributes split differently
// still compare equal. Values count as equal only when they are the same object.
bool NSAttributedString::isEqualToAttributedString(const NSAttributedString& other) const {
    if (text_ != other.text_) {
        return false;
    }
    for (std::size_t i = 0; i < text_.size(); ++i) {
        if (attributesAtIndexEffectiveRange(i, nullptr) !=
            other.attributesAtIndexEffectiveRange(i, nullptr)) {
            return false;
        }
    }
    return true;
}

NSSize NSAttributedString::size() const {
    // A new TextLayout is built on each call. Nothing is kept between size and drawing.
    return zkv::TextLayout(*this).size();
}

void NSAttributedString::drawInRect(NSRect rect) const {
    zkv::TextLayout(*this).drawInRect(rect);
}

std::vector<NSAttributedString::Run> NSAttributedString::runs() const {
    std::vector<Run> result;
    std::size_t start = 0;
    for (const Span& span : spans_) {
        // Each Run points into spans_, so the pointer is only good until the spans are next
        // changed.
        result.push_back(Run{text_.substr(start, span.length), &span.attributes});
        start += span.length;
    }
    return result;
}

std::size_t NSAttributedString::splitAt(std::size_t index) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < spans_.size(); ++i) {
        // An index already on a span boundary returns that span unsplit, so no span of length 0 is
        // ever made.
        if (index == start) {
            return i;
        }
        if (index < start + spans_[i].length) {
            // Example: spans [5] split at index 2 become [2, 3], and 1 is returned.
            Span tail{start + spans_[i].length - index, spans_[i].attributes};
            spans_[i].length = index - start;
            spans_.insert(spans_.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
            return i + 1;
        }
        start += spans_[i].length;
    }
    // An index at the text's end returns the span count, one past the last span.
    return spans_.size();
}
