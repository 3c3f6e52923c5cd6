// Why a photo failed, when its work threw: out of memory, or any other failure of its own.
//
//     try { ... } catch (...) { report(zkv::thrownReason()); }
#pragma once

#include <string>

namespace zkv {

// What the exception being handled tells; call it only inside a catch block.
std::string thrownReason();

} // namespace zkv
