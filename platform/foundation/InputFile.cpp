#include "platform/foundation/InputFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace zkv {

int openInputFile(const std::string& path, struct stat* status) {
    // O_NONBLOCK keeps the open itself from waiting for a FIFO's writer; fstat then refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return -1;
    }
    struct stat own {};
    struct stat& info = status != nullptr ? *status : own;
    const bool known = ::fstat(fd, &info) == 0;
    if (!known || !S_ISREG(info.st_mode)) {
        const int code = known ? EINVAL : errno;
        ::close(fd);
        errno = code;
        return -1;
    }
    // Reads of a regular file never block, but the flag would still tell a reader otherwise.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK) != 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return fd;
}

} // namespace zkv
