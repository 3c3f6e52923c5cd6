// Text in lower case, letter by letter (ASCII): how extensions and format titles are compared.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>

namespace zkv {

inline std::string lowerCased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace zkv
