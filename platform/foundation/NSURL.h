// An address of a file (a file URL made from a path) or of a web page (made from its text).
//
//   auto url = NSURL::fileURLWithPath(NSTemporaryDirectory())
//                  ->URLByAppendingPathComponent(uuid)->URLByAppendingPathExtension("png");
#pragma once

#include "platform/foundation/NSObject.h"

#include <memory>
#include <string>

class NSURL final : public NSObject {
public:
    // A file URL. A relative path is taken from the current folder; the URL is a folder's when
    // the path ends in "/" or names an existing folder.
    static std::shared_ptr<NSURL> fileURLWithPath(const std::string& path);
    static std::shared_ptr<NSURL> fileURLWithPathIsDirectory(const std::string& path, bool isDirectory);

    // A URL from its text ("https://example.com/a", "file:///tmp/a%20b"); nil for an empty text,
    // a text without a scheme, one with characters a URL cannot hold (spaces, bad escapes), or a path
    // holding an escaped NUL ("%00").
    static std::shared_ptr<NSURL> URLWithString(const std::string& string);

    bool isFileURL() const { return scheme_ == "file"; }
    bool hasDirectoryPath() const;
    const std::string& scheme() const { return scheme_; }

    // The path, decoded, without a trailing "/" (except the root "/").
    std::string path() const;
    // The last component of the path ("/" for the root), and its extension without the dot
    // (empty when there is none; a leading dot starts a name, not an extension).
    std::string lastPathComponent() const;
    std::string pathExtension() const;
    // The whole URL as text, with the path percent-encoded.
    std::string absoluteString() const { return prefix_ + encodedPath_ + suffix_; }

    // The URL with "/" and `component` (which may hold "/" itself; a trailing "/" makes a
    // folder's URL) or "." and `extension` added to its path.
    std::shared_ptr<NSURL> URLByAppendingPathComponent(const std::string& component) const;
    std::shared_ptr<NSURL> URLByAppendingPathExtension(const std::string& extension) const;

    // Same text, same URL.
    bool isEqual(const NSURL& other) const { return absoluteString() == other.absoluteString(); }
    bool operator==(const NSURL& other) const { return isEqual(other); }

private:
    friend class NSObject;
    NSURL(std::string scheme, std::string prefix, std::string encodedPath, std::string suffix)
        : scheme_(std::move(scheme)), prefix_(std::move(prefix)), encodedPath_(std::move(encodedPath)),
          suffix_(std::move(suffix)) {}

    std::shared_ptr<NSURL> withEncodedPath(std::string encodedPath) const;

    std::string scheme_;      // "file", "https"
    std::string prefix_;      // the text before the path: "file://", "https://example.com"
    std::string encodedPath_; // as in the text; a folder's ends in "/"
    std::string suffix_;      // query and fragment of a web address, as given
};
