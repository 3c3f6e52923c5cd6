// The benchmarks' command lines: options that each take one value ("--name value") and,
// around them, the files.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zkv::bench {

struct CommandLine {
    std::map<std::string, std::string, std::less<>> values; // by option name, "--" included
    std::vector<std::string> files;

    std::string text(std::string_view option, std::string fallback) const;
    // The value as a whole number, `fallback` when the option is missing; nothing when its
    // value is not a whole number.
    std::optional<long> number(std::string_view option, long fallback) const;
};

// Reads `argv` with the options named in `known`. Nothing for an option it does not know or
// one without its value.
std::optional<CommandLine> readCommandLine(int argc, char** argv, std::vector<std::string_view> known);

} // namespace zkv::bench
