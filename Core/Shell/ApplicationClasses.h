// The application's classes that interface files name, registered with the interface-file class
// registry. main calls it once, before the first interface file is loaded.
#pragma once

namespace zkv {

void registerApplicationClasses();

} // namespace zkv
