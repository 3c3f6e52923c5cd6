/*
 * Holds one open descriptor and the file size taken when it was opened. readAt fills a caller's
 * vector with positioned reads, which use no shared file offset. Concurrent calls on one source
 * therefore do not move each other's place.
 */
#include "platform/heif/FileSource.h"

#include "platform/foundation/InputFile.h"
#include "platform/heif/ImageFileReaderInterface.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace zkv::heif {

namespace {
using Exception = ImageFileReaderInterface::FileReaderException;
using Status = Exception::StatusCode;
} // namespace

FileSource::FileSource(const std::string& fileName) {
    struct stat status {};
    descriptor_ = zkv::openInputFile(fileName, &status);
    if (descriptor_ < 0) {
        throw Exception(Status::FileOpenError, "Unable to open input file '" + fileName + "'");
    }
    size_ = static_cast<std::uint64_t>(status.st_size);
}

FileSource::~FileSource() {
    ::close(descriptor_);
}

void FileSource::readAt(std::uint64_t offset, std::uint64_t length, std::vector<std::uint8_t>& out) const {
    // Compares length against size_ minus offset, so offset plus length is never computed and
    // cannot overflow.
    if (offset > size_ || length > size_ - offset) {
        throw Exception(Status::FileReadError, "read past end of file");
    }
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(length));
    std::uint64_t done = 0;
    while (done < length) {
        const ssize_t got =
            ::pread(descriptor_, out.data() + start + done, static_cast<std::size_t>(length - done),
                    static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // A zero return means the file ended before the recorded size. On any failure, out shrinks
        // back to what it held before the call.
        if (got <= 0) {
            out.resize(start);
            throw Exception(Status::FileReadError, "read error at offset " + std::to_string(offset + done));
        }
        done += static_cast<std::uint64_t>(got);
    }
}

} // namespace zkv::heif
