// Text positions count UTF-16 units, as the original's strings do; text is stored as UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zkv {

std::u16string utf16FromUtf8(std::string_view utf8);
std::string utf8FromUtf16(std::u16string_view utf16);
std::size_t utf16Length(std::string_view utf8);

} // namespace zkv
