#include "platform/foundation/NSData.h"

#include "platform/foundation/InputFile.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes a file descriptor when it goes out of scope.
class FileDescriptor final {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }

    int get() const { return fd_; }
    // Closes now, so that a failing close is seen; the error number on failure.
    int close() {
        int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// Reads until the end of the file or until `limit` bytes are there.
bool readAll(int fd, std::vector<std::uint8_t>& bytes, std::size_t limit) {
    std::uint8_t chunk[1 << 16];
    while (bytes.size() < limit) {
        ssize_t count = ::read(fd, chunk, std::min(sizeof chunk, limit - bytes.size()));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return false;
        }
        if (count == 0) {
            return true;
        }
        bytes.insert(bytes.end(), chunk, chunk + count);
    }
    return true;
}

// The first `limit` bytes of the regular file at `path` (all of a shorter one); nil when it cannot be
// read or its bytes do not fit in memory.
std::optional<std::vector<std::uint8_t>> readFile(const std::string& path, std::size_t limit) {
    struct stat status {};
    // Only regular files: a folder cannot be read, and a pipe or device might never end.
    FileDescriptor file(zkv::openInputFile(path, &status));
    if (file.get() < 0) {
        return std::nullopt;
    }
    try {
        std::vector<std::uint8_t> bytes;
        // The size only tells how much to make room for: the file may still grow or shrink.
        bytes.reserve(std::min(limit, static_cast<std::size_t>(status.st_size)));
        if (!readAll(file.get(), bytes, limit)) {
            return std::nullopt;
        }
        return bytes;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    } catch (const std::length_error&) {
        return std::nullopt;
    }
}

// The error number of the first failing write, or 0.
int writeAll(int fd, const std::uint8_t* bytes, std::size_t length) {
    while (length > 0) {
        ssize_t count = ::write(fd, bytes, length);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return errno;
        }
        bytes += count;
        length -= static_cast<std::size_t>(count);
    }
    return 0;
}

void report(std::shared_ptr<NSError>* error, int code, const std::string& what, const std::string& path) {
    if (error != nullptr) {
        *error = NSError::errorWithCode(code, what + " " + path + ": " + std::strerror(code));
    }
}

std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The process's file mode mask, read without changing it (umask() can only set it, which would race
// with other threads creating files); the usual 022 where the kernel does not tell.
mode_t currentUmask() {
    std::FILE* status = std::fopen("/proc/self/status", "re");
    unsigned mask = 022;
    if (status != nullptr) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr) {
            if (std::sscanf(line, "Umask: %o", &mask) == 1) {
                break;
            }
        }
        std::fclose(status);
    }
    return static_cast<mode_t>(mask) & 0777;
}

// A new file keeps the permissions of the file it replaces; otherwise it gets those a plain new file
// would (0666 less the umask), not the private ones of the temporary file.
mode_t modeFor(const std::string& path) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        return existing.st_mode & 07777;
    }
    return 0666 & ~currentUmask();
}

// Writes, flushes and closes `fd`; the error number and what failed, or 0.
int finishFile(FileDescriptor& file, const std::vector<std::uint8_t>& bytes, mode_t mode, std::string& what) {
    what = "cannot write";
    if (int code = writeAll(file.get(), bytes.data(), bytes.size())) {
        return code;
    }
    if (::fchmod(file.get(), mode) != 0) {
        what = "cannot set permissions of";
        return errno;
    }
    if (::fsync(file.get()) != 0) {
        what = "cannot flush";
        return errno;
    }
    what = "cannot close";
    return file.close();
}

bool writeAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes,
                     std::shared_ptr<NSError>* error) {
    std::string folder = folderOf(path);
    std::string temporary = folder + "/.zkv-write-XXXXXX";
    FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.get() < 0) {
        report(error, errno, "cannot create a temporary file in", folder);
        return false;
    }
    std::string what;
    int code = finishFile(file, bytes, modeFor(path), what);
    if (code == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) {
        code = errno;
        what = "cannot replace";
    }
    if (code != 0) {
        ::unlink(temporary.c_str());
        report(error, code, what, path);
        return false;
    }
    // Make the rename itself durable; the data is already safe, so a failure here is not one.
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0) {
        ::fsync(directory.get());
    }
    return true;
}

bool writeInPlace(const std::string& path, const std::vector<std::uint8_t>& bytes,
                  std::shared_ptr<NSError>* error) {
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (file.get() < 0) {
        report(error, errno, "cannot open", path);
        return false;
    }
    int code = writeAll(file.get(), bytes.data(), bytes.size());
    if (code == 0) {
        code = file.close();
    }
    if (code != 0) {
        report(error, code, "cannot write", path);
        return false;
    }
    return true;
}

} // namespace

std::shared_ptr<NSData> NSData::initWithContentsOfFile(const std::string& path) {
    return initWithFirstBytesOfFile(path, std::numeric_limits<std::size_t>::max());
}

std::shared_ptr<NSData> NSData::initWithFirstBytesOfFile(const std::string& path, std::size_t maxLength) {
    std::optional<std::vector<std::uint8_t>> bytes = readFile(path, maxLength);
    return bytes ? construct<NSData>(std::move(*bytes)) : nullptr;
}

std::shared_ptr<NSData> NSData::dataWithBytes(std::vector<std::uint8_t> bytes) {
    return construct<NSData>(std::move(bytes));
}

std::shared_ptr<NSData> NSData::dataWithBytesMadeOnDemand(std::size_t length,
                                                          std::shared_ptr<NSObject> source,
                                                          std::function<std::vector<std::uint8_t>()> make) {
    return construct<NSData>(length, std::move(source), std::move(make));
}

const std::vector<std::uint8_t>& NSData::made() const {
    // Several threads may read one object: the bytes are made once, and never change afterwards.
    std::call_once(madeOnce_, [this] {
        if (make_) {
            bytes_ = make_();
        }
    });
    assert(bytes_.size() == length_ && "the bytes made on demand have the length promised");
    return bytes_;
}

bool NSData::getBytesRange(void* buffer, NSRange range) const {
    if (range.location > length_ || range.length > length_ - range.location) {
        return false;
    }
    if (range.length > 0) {
        std::memcpy(buffer, bytes() + range.location, range.length);
    }
    return true;
}

bool NSData::writeToURLOptionsError(const NSURL& url, NSDataWritingOptions options,
                                    std::shared_ptr<NSError>* error) const {
    if (!url.isFileURL()) {
        report(error, EINVAL, "not a file URL:", url.absoluteString());
        return false;
    }
    if (options & NSDataWritingAtomic) {
        return writeAtomically(url.path(), made(), error);
    }
    return writeInPlace(url.path(), made(), error);
}
