/*
 * Tests NSURL: file URLs from absolute, relative and directory paths with their path, last
 * component, extension and percent-encoded text, and that this text parses back to an equal URL.
 * It also builds output names by appending a component and then an extension, handles web
 * addresses with query and fragment, rejects malformed texts as nil, and compares URLs by their
 * text.
 */
#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSUUID.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

struct FileURLCase {
    std::string path;
    std::string expectedPath;
    std::string lastPathComponent;
    std::string pathExtension;
    std::string absoluteString;
};

TEST(NSURLTest, FileURLsFromPaths) {
    // "/a//b/./c.tar.gz" loses the doubled slash and the "." and takes only "gz" after the last
    // dot; ".hidden" has no extension because its only dot leads; non-ASCII characters become
    // percent-encoded UTF-8 bytes; and %, # and ? become %25, %23 and %3F.
    const FileURLCase cases[] = {
        {"/photos/IMG_0001.HEIC", "/photos/IMG_0001.HEIC", "IMG_0001.HEIC", "HEIC",
         "file:///photos/IMG_0001.HEIC"},
        {"/photos/my trip.heic", "/photos/my trip.heic", "my trip.heic", "heic",
         "file:///photos/my%20trip.heic"},
        {"/fotos/Ärger €.heic", "/fotos/Ärger €.heic", "Ärger €.heic", "heic",
         "file:///fotos/%C3%84rger%20%E2%82%AC.heic"},
        {"/a//b/./c.tar.gz", "/a/b/c.tar.gz", "c.tar.gz", "gz", "file:///a/b/c.tar.gz"},
        {"/photos/.hidden", "/photos/.hidden", ".hidden", "", "file:///photos/.hidden"},
        {"/photos/noextension", "/photos/noextension", "noextension", "", "file:///photos/noextension"},
        {"/photos/100%#?.heic", "/photos/100%#?.heic", "100%#?.heic", "heic",
         "file:///photos/100%25%23%3F.heic"},
        {"/", "/", "/", "", "file:///"},
    };
    for (const FileURLCase& c : cases) {
        SCOPED_TRACE(c.path);
        // Passing isDirectory explicitly keeps the result independent of the file system, which
        // fileURLWithPath alone consults.
        auto url = NSURL::fileURLWithPathIsDirectory(c.path, false);
        EXPECT_TRUE(url->isFileURL());
        EXPECT_EQ(url->path(), c.expectedPath);
        EXPECT_EQ(url->lastPathComponent(), c.lastPathComponent);
        EXPECT_EQ(url->pathExtension(), c.pathExtension);
        EXPECT_EQ(url->absoluteString(), c.absoluteString);
        // The text of a file URL reads back as the same URL.
        auto again = NSURL::URLWithString(url->absoluteString());
        ASSERT_NE(again, nullptr);
        // Equality compares URL text, so the round trip must give back exactly the same string.
        EXPECT_EQ(*again, *url);
        EXPECT_EQ(again->path(), c.expectedPath);
    }
}

// A trailing slash marks the URL as a folder; path() leaves the slash out while absoluteString
// keeps it.
TEST(NSURLTest, FolderURLsKeepTheirSlashOutOfThePath) {
    auto folder = NSURL::fileURLWithPath("/tmp/");
    EXPECT_TRUE(folder->hasDirectoryPath());
    EXPECT_EQ(folder->path(), "/tmp");
    EXPECT_EQ(folder->absoluteString(), "file:///tmp/");
    // An existing folder is a folder's URL even without the slash.
    EXPECT_TRUE(NSURL::fileURLWithPath(std::filesystem::temp_directory_path().string())->hasDirectoryPath());
    EXPECT_FALSE(NSURL::fileURLWithPath("/no/such/file.heic")->hasDirectoryPath());
}

TEST(NSURLTest, RelativePathsStartAtTheCurrentFolder) {
    auto url = NSURL::fileURLWithPath("photo.heic");
    // A relative path is resolved against the process's current directory.
    EXPECT_EQ(url->path(), (std::filesystem::current_path() / "photo.heic").string());
}

// The extension goes after the whole UUID component, and the result is a file, not a folder.
TEST(NSURLTest, ThumbnailNameFromTemporaryFolderUUIDAndFormat) {
    std::string uuid = NSUUID::UUID()->UUIDString();
    auto url =
        NSURL::fileURLWithPath("/tmp/")->URLByAppendingPathComponent(uuid)->URLByAppendingPathExtension(
            "png");
    EXPECT_EQ(url->path(), "/tmp/" + uuid + ".png");
    EXPECT_EQ(url->lastPathComponent(), uuid + ".png");
    EXPECT_EQ(url->pathExtension(), "png");
    EXPECT_FALSE(url->hasDirectoryPath());
}

struct OutputNameCase {
    std::string folder;
    std::string sourceName;
    std::string format;
    std::string expectedPath;
    std::string expectedString;
};

// The extension is added after the full source name, so "IMG_0001.HEIC" becomes
// "IMG_0001.HEIC.jpeg" and pathExtension reports only the format; "/out" and "/out/" give the same
// path since both are marked as folders.
TEST(NSURLTest, OutputNameIsTheWholeSourceNameThenDotThenFormat) {
    const OutputNameCase cases[] = {
        {"/out/", "IMG_0001.HEIC", "jpeg", "/out/IMG_0001.HEIC.jpeg", "file:///out/IMG_0001.HEIC.jpeg"},
        {"/out", "my trip.heic", "png", "/out/my trip.heic.png", "file:///out/my%20trip.heic.png"},
        {"/Ausgabe Ü/", "Straße.heic", "jpeg", "/Ausgabe Ü/Straße.heic.jpeg",
         "file:///Ausgabe%20%C3%9C/Stra%C3%9Fe.heic.jpeg"},
        {"/", "a.heic", "png", "/a.heic.png", "file:///a.heic.png"},
    };
    for (const OutputNameCase& c : cases) {
        SCOPED_TRACE(c.sourceName);
        auto folder = NSURL::fileURLWithPathIsDirectory(c.folder, true);
        auto url = folder->URLByAppendingPathComponent(c.sourceName)->URLByAppendingPathExtension(c.format);
        EXPECT_EQ(url->path(), c.expectedPath);
        EXPECT_EQ(url->absoluteString(), c.expectedString);
        EXPECT_EQ(url->pathExtension(), c.format);
    }
}

TEST(NSURLTest, AppendingToAFolderURLWithATrailingSlashComponent) {
    auto url = NSURL::fileURLWithPathIsDirectory("/out", true)->URLByAppendingPathComponent("sub/");
    EXPECT_TRUE(url->hasDirectoryPath());
    EXPECT_EQ(url->path(), "/out/sub");
    EXPECT_EQ(url->URLByAppendingPathExtension("d")->absoluteString(), "file:///out/sub.d/");
}

// For a web address, path() excludes host, query and fragment, and an appended component goes at
// the end of the path, before "?ref=app#top".
TEST(NSURLTest, WebAddresses) {
    auto url = NSURL::URLWithString("https://example.com/products/viewer?ref=app#top");
    ASSERT_NE(url, nullptr);
    EXPECT_FALSE(url->isFileURL());
    EXPECT_EQ(url->scheme(), "https");
    EXPECT_EQ(url->path(), "/products/viewer");
    EXPECT_EQ(url->lastPathComponent(), "viewer");
    EXPECT_EQ(url->absoluteString(), "https://example.com/products/viewer?ref=app#top");
    EXPECT_EQ(url->URLByAppendingPathComponent("more")->absoluteString(),
              "https://example.com/products/viewer/more?ref=app#top");
    EXPECT_EQ(
        NSURL::URLWithString("https://example.com")->URLByAppendingPathComponent("a b")->absoluteString(),
        "https://example.com/a%20b");
}

TEST(NSURLTest, TextsThatAreNoURLGiveNil) {
    // Rejected are: empty text, no scheme, a space in the host, a non-hex escape (%G1), a cut-off
    // escape (%4), a scheme starting with a digit, an empty scheme, and an encoded zero byte in a
    // file URL.
    const char* texts[] = {"",
                           "no scheme",
                           "example.com/page",
                           "https://exa mple.com",
                           "https://example.com/%G1",
                           "https://example.com/%4",
                           "1http://example.com",
                           "://example.com",
                           "file:///tmp/a%00b.jpeg"};
    for (const char* text : texts) {
        EXPECT_EQ(NSURL::URLWithString(text), nullptr) << text;
    }
}

// The folder flag changes the text through its trailing slash, so /a/b and /a/b/ differ; letter
// case in the name also makes URLs unequal.
TEST(NSURLTest, EqualityIsByText) {
    EXPECT_EQ(*NSURL::fileURLWithPathIsDirectory("/a/b.heic", false),
              *NSURL::URLWithString("file:///a/b.heic"));
    EXPECT_FALSE(*NSURL::fileURLWithPathIsDirectory("/a/b", false) ==
                 *NSURL::fileURLWithPathIsDirectory("/a/b", true));
    EXPECT_FALSE(*NSURL::fileURLWithPathIsDirectory("/a/b.heic", false) ==
                 *NSURL::fileURLWithPathIsDirectory("/a/b.HEIC", false));
}

} // namespace
