// Stops the program on a call that must never happen (an initialiser the class refuses), with
// one line on standard error naming why.
#pragma once

#include <string_view>

namespace zkv {

[[noreturn]] void fatalError(std::string_view message);

} // namespace zkv
