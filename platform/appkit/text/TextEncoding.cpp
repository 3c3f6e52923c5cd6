/*
 * Converts between UTF-8 storage and UTF-16 positions. UTF-8 is decoded one code point at a time,
 * with malformed bytes becoming U+FFFD, and each code point is written out as one or two UTF-16
 * units. The reverse direction pairs surrogates back into code points and re-encodes them as
 * UTF-8. utf16Length counts by converting the whole text, so it counts exactly the units
 * utf16FromUtf8 produces, replacements included.
 */
#include "platform/appkit/text/TextEncoding.h"

namespace zkv {

namespace {

// The code point at `i` (moving i past it); a malformed byte stands for U+FFFD.
char32_t nextCodePoint(std::string_view utf8, std::size_t& i) {
    auto byte = [&](std::size_t at) {
        return static_cast<unsigned char>(utf8[at]);
    };
    unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    // The lead byte's high bits give the continuation count: 110xxxxx one, 1110xxxx two, 11110xxx
    // three; a stray continuation byte, or 0xF8 and up, gives zero.
    std::size_t extra = (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : 0;
    // A sequence cut off by the end of the text is rejected before any byte past the end is read,
    // and only its lead byte is consumed.
    if (extra == 0 || i + extra >= utf8.size()) {
        ++i;
        return U'\uFFFD';
    }
    // Keeps the lead's payload bits (mask 0x1F, 0x0F or 0x07 for one to three continuations); for
    // C3 A9 this gives 0x03, then (0x03 << 6) | 0x29 = U+00E9.
    char32_t code = lead & (0x3F >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            // Resumes at the byte that broke the sequence, so that byte is decoded afresh as a
            // possible new lead.
            i += k;
            return U'\uFFFD';
        }
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    // Beyond Unicode or a surrogate half: not a character.
    if (code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) {
        return U'\uFFFD';
    }
    return code;
}

void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

std::u16string utf16FromUtf8(std::string_view utf8) {
    std::u16string out;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t code = nextCodePoint(utf8, i);
        // Above the BMP, as a surrogate pair: U+1F600 less 0x10000 is 0xF600, giving 0xD83D and
        // 0xDE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
    }
    return out;
}

std::string utf8FromUtf16(std::u16string_view utf16) {
    std::string out;
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t code = utf16[i];
        // A high surrogate counts as a pair only when a low surrogate follows it; any other
        // surrogate unit becomes U+FFFD on its own.
        bool pair = code >= 0xD800 && code < 0xDC00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
                    utf16[i + 1] < 0xE000;
        if (pair) {
            code = 0x10000 + ((code - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code < 0xE000) {
            code = U'\uFFFD';
        }
        appendUtf8(out, code);
    }
    return out;
}

std::size_t utf16Length(std::string_view utf8) {
    return utf16FromUtf8(utf8).size();
}

} // namespace zkv
