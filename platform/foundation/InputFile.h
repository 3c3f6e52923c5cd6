// Opening a file for reading, the one way every input is opened: a FIFO, a device or a folder is
// refused at once instead of blocking the reader (a FIFO without a writer would wait for ever).
//
//     struct stat status {};
//     int fd = zkv::openInputFile(path, &status); // -1, errno set: cannot be opened or not a regular file
#pragma once

#include <string>
#include <sys/stat.h>

namespace zkv {

// A read-only, close-on-exec descriptor of the regular file at `path`, in blocking mode; the caller
// closes it. -1 with errno set when it cannot be opened or is not a regular file (EINVAL then). When
// `status` is given it receives the file's fstat.
int openInputFile(const std::string& path, struct stat* status = nullptr);

} // namespace zkv
