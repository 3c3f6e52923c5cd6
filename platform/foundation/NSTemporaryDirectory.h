// The folder for the process's temporary files.
#pragma once

#include <string>

// TMPDIR when it is set and not empty, otherwise "/tmp"; always ending in "/".
std::string NSTemporaryDirectory();
