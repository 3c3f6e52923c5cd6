/*
 * Splits argv into "--name value" pairs and bare file arguments, checking each option against a
 * given list, and reads the stored values as text or whole numbers with a fallback when absent.
 */
#include "bench/CommandLine.h"

#include <algorithm>
#include <charconv>

namespace zkv::bench {

std::string CommandLine::text(std::string_view option, std::string fallback) const {
    auto found = values.find(option);
    return found == values.end() ? fallback : found->second;
}

std::optional<long> CommandLine::number(std::string_view option, long fallback) const {
    auto found = values.find(option);
    if (found == values.end()) {
        return fallback;
    }
    const std::string& value = found->second;
    long number = 0;
    // The whole value must parse: "12x" or an empty value gives nothing, while "-3" gives -3 and
    // is left for the caller to reject.
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size()) {
        return std::nullopt;
    }
    return number;
}

std::optional<CommandLine> readCommandLine(int argc, char** argv, std::vector<std::string_view> known) {
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (!argument.starts_with("--")) {
            line.files.emplace_back(argument);
            continue;
        }
        // Options match exactly, so "--format=png" is unknown; an option in last place has no
        // value.
        if (std::find(known.begin(), known.end(), argument) == known.end() || i + 1 >= argc) {
            return std::nullopt;
        }
        // The next argument is always taken as the value, even if it starts with "--"; a repeated
        // option keeps its last value.
        line.values[std::string(argument)] = argv[++i];
    }
    return line;
}

} // namespace zkv::bench
