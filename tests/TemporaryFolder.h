// A folder of its own for a test, or for one object of a test: new and empty, under the temporary
// folder (TMPDIR, else /tmp), and removed with all it holds when the object goes.
//
//     const zkv::test::TemporaryFolder folder("nsdata");
//     std::ofstream(folder / "a.txt") << "x";
#pragma once

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace zkv::test {

class TemporaryFolder final {
public:
    // Named "zkv-<what>-" and six random characters. Throws std::system_error when it cannot be made.
    explicit TemporaryFolder(const std::string& what) {
        std::string name = (std::filesystem::temp_directory_path() / ("zkv-" + what + "-XXXXXX")).string();
        if (::mkdtemp(name.data()) == nullptr) {
            throw std::system_error(errno, std::generic_category(), "cannot make " + name);
        }
        path_ = name;
        // Open to every user, not only to its owner as mkdtemp leaves it: a test may act as another
        // user for a while and must still reach its files.
        std::filesystem::permissions(path_, std::filesystem::perms(0755));
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

} // namespace zkv::test
