/*
 * Checks that NSTemporaryDirectory uses TMPDIR and always ends in a slash, falling back to /tmp/
 * when TMPDIR is empty or unset; the fixture saves TMPDIR before each test and puts it back
 * afterwards.
 */
#include "platform/foundation/NSTemporaryDirectory.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Sets TMPDIR for one test and puts the old value back.
class TemporaryDirectoryTest : public testing::Test {
protected:
    void SetUp() override {
        // getenv returns null when TMPDIR is unset; saved_ then stays empty and TearDown unsets
        // the variable again.
        if (const char* value = std::getenv("TMPDIR")) {
            saved_ = value;
        }
    }
    void TearDown() override {
        if (saved_) {
            // Overwrite flag 1 replaces whatever value the test left behind.
            setenv("TMPDIR", saved_->c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
    }

private:
    std::optional<std::string> saved_;
};

TEST_F(TemporaryDirectoryTest, HonoursTMPDIRAndEndsWithASlash) {
    // "/scratch/" already ends in a slash and gets no second one.
    const std::pair<const char*, std::string> cases[] = {
        {"/var/tmp", "/var/tmp/"},
        {"/scratch/", "/scratch/"},
        {"", "/tmp/"},
        {nullptr, "/tmp/"},
    };
    for (const auto& [value, expected] : cases) {
        // A null value in the table stands for an unset variable.
        if (value != nullptr) {
            setenv("TMPDIR", value, 1);
        } else {
            unsetenv("TMPDIR");
        }
        EXPECT_EQ(NSTemporaryDirectory(), expected) << (value ? value : "(unset)");
    }
}

} // namespace
