// Makes the application's classes known to the interface files. main calls it once, before
// the main interface file loads.
#pragma once

namespace zkv {

void registerApplicationClasses();

} // namespace zkv
