/*
 * Every URL is four strings: scheme, the text before the path, the percent-encoded path, and the
 * query and fragment. File URLs come from a path made absolute and normalised, then encoded;
 * URLWithString splits checked text at the path's bounds. Accessors decode the path on demand, and
 * the appending methods rebuild only the path through withEncodedPath, keeping the other three
 * strings.
 */
#include "platform/foundation/NSURL.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace {

// ASCII ranges only, with no locale, so bytes above 0x7F are never alphanumeric.
bool isAlphaNumeric(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isUnreserved(char c) {
    return isAlphaNumeric(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

// Characters that may stand unescaped in a path segment, besides the unreserved ones.
bool isPathDelimiter(char c) {
    // A NUL is never found, because the view excludes the literal's terminator.
    return std::string_view("/!$&'()*+,;=:@").find(c) != std::string_view::npos;
}

// Characters that may stand anywhere in the text of a URL.
bool isURLCharacter(char c) {
    // '%' passes here; whether escapes are well formed is checked by percentDecode. Spaces and
    // bytes above 0x7F fail.
    return isUnreserved(c) || std::string_view(":/?#[]@!$&'()*+,;=%").find(c) != std::string_view::npos;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Every other byte becomes "%" and two upper-case hex digits: a space gives "%20". A literal '%'
// gives "%25", so the path is encoded as plain text. The unsigned cast keeps the table index in
// range for bytes above 0x7F.
std::string percentEncodePath(std::string_view path) {
    static const char digits[] = "0123456789ABCDEF";
    std::string encoded;
    for (char c : path) {
        if (isUnreserved(c) || isPathDelimiter(c)) {
            encoded += c;
        } else {
            auto byte = static_cast<unsigned char>(c);
            encoded += '%';
            encoded += digits[byte >> 4];
            encoded += digits[byte & 0xF];
        }
    }
    return encoded;
}

// nullopt for a "%" that is not followed by two hexadecimal digits.
std::optional<std::string> percentDecode(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        // Two characters must follow the '%': for "%4", i + 2 equals the size and decoding fails.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        int high = hexValue(text[i + 1]);
        int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // "%2F" gives 2 * 16 + 15 = 47, a '/'.
        decoded += static_cast<char>(high * 16 + low);
        // Skips the two digits; the loop's increment then steps past the escape.
        i += 2;
    }
    return decoded;
}

// An absolute path with no empty or "." components and no trailing "/".
std::string normalisedAbsolutePath(const std::string& path) {
    std::string absolute = path;
    // A relative or empty path is put under the current folder, or under the root when that cannot
    // be read.
    if (absolute.empty() || absolute.front() != '/') {
        std::error_code error;
        std::string current = std::filesystem::current_path(error).string();
        absolute = (error ? std::string("/") : current) + "/" + path;
    }
    std::string normalised;
    std::size_t start = 0;
    // "<=" lets the component after the last '/' be read too; doubled slashes give empty
    // components, which are dropped. With current folder "/home", "a/./b//" gives "/home/a/b".
    // ".." is kept as it stands.
    while (start <= absolute.size()) {
        std::size_t end = absolute.find('/', start);
        if (end == std::string::npos) {
            end = absolute.size();
        }
        std::string_view component(absolute.data() + start, end - start);
        if (!component.empty() && component != ".") {
            normalised += '/';
            normalised += component;
        }
        start = end + 1;
    }
    // A path made only of slashes and "." has no component left, so it becomes the root.
    return normalised.empty() ? "/" : normalised;
}

bool isValidScheme(std::string_view scheme) {
    // The first character must be an ASCII letter; later ones may also be digits, '+', '-' or '.'.
    if (scheme.empty() || !isAlphaNumeric(scheme.front()) ||
        (scheme.front() >= '0' && scheme.front() <= '9')) {
        return false;
    }
    for (char c : scheme) {
        if (!isAlphaNumeric(c) && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

std::string lowerCased(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// A lone "/" is the root and is kept.
std::string_view withoutTrailingSlash(std::string_view encodedPath) {
    if (encodedPath.size() > 1 && encodedPath.back() == '/') {
        encodedPath.remove_suffix(1);
    }
    return encodedPath;
}

} // namespace

std::shared_ptr<NSURL> NSURL::fileURLWithPath(const std::string& path) {
    // A trailing '/' decides without the file system; otherwise is_directory is asked, and a
    // missing path or an error gives false.
    bool isDirectory = !path.empty() && path.back() == '/';
    if (!isDirectory) {
        std::error_code error;
        isDirectory = std::filesystem::is_directory(normalisedAbsolutePath(path), error);
    }
    return fileURLWithPathIsDirectory(path, isDirectory);
}

std::shared_ptr<NSURL> NSURL::fileURLWithPathIsDirectory(const std::string& path, bool isDirectory) {
    std::string normalised = normalisedAbsolutePath(path);
    std::string encoded = percentEncodePath(normalised);
    // The root stays "/" rather than "//".
    if (isDirectory && normalised != "/") {
        encoded += '/';
    }
    return construct<NSURL>("file", "file://", std::move(encoded), "");
}

std::shared_ptr<NSURL> NSURL::URLWithString(const std::string& string) {
    for (char c : string) {
        if (!isURLCharacter(c)) {
            return nullptr;
        }
    }
    std::size_t colon = string.find(':');
    // An empty text has no colon, so it is rejected here.
    if (colon == std::string::npos || !isValidScheme(std::string_view(string).substr(0, colon))) {
        return nullptr;
    }
    std::size_t pathStart = colon + 1;
    if (string.compare(pathStart, 2, "//") == 0) {
        pathStart = string.find_first_of("/?#", pathStart + 2);
        if (pathStart == std::string::npos) {
            pathStart = string.size();
        }
    }
    std::size_t pathEnd = string.find_first_of("?#", pathStart);
    if (pathEnd == std::string::npos) {
        pathEnd = string.size();
    }
    std::string encodedPath = string.substr(pathStart, pathEnd - pathStart);
    // The whole text is checked, so a bad escape in the host or the query rejects the URL too.
    if (!percentDecode(string)) {
        return nullptr;
    }
    // A path with a NUL in it ends early for the file system: "a%00b.jpeg" would name the file "a".
    if (percentDecode(encodedPath).value_or("").find('\0') != std::string::npos) {
        return nullptr;
    }
    // Only the stored scheme is lower-cased; the prefix keeps the case as given, so absoluteString
    // repeats the text.
    return construct<NSURL>(lowerCased(string.substr(0, colon)), string.substr(0, pathStart),
                            std::move(encodedPath), string.substr(pathEnd));
}

bool NSURL::hasDirectoryPath() const {
    // Only a folder's encoded path ends in '/'.
    return !encodedPath_.empty() && encodedPath_.back() == '/';
}

std::string NSURL::path() const {
    // The text was checked when the URL was made, so its escapes decode.
    return percentDecode(withoutTrailingSlash(encodedPath_)).value_or("");
}

std::string NSURL::lastPathComponent() const {
    std::string whole = path();
    if (whole == "/" || whole.empty()) {
        return whole;
    }
    // With no '/' in the path, rfind gives npos and npos + 1 wraps to 0, so the whole path is
    // returned.
    return whole.substr(whole.rfind('/') + 1);
}

std::string NSURL::pathExtension() const {
    std::string name = lastPathComponent();
    std::size_t dot = name.rfind('.');
    // ".profile" has no extension; "a.tar.gz" gives "gz".
    if (dot == std::string::npos || dot == 0) {
        return "";
    }
    return name.substr(dot + 1);
}

std::shared_ptr<NSURL> NSURL::URLByAppendingPathComponent(const std::string& component) const {
    std::string base(withoutTrailingSlash(encodedPath_));
    // A URL with no path gets "/" as its base.
    if (base.empty() || base.back() != '/') {
        base += '/';
    }
    std::string_view added(component);
    // Leading slashes are dropped, so "/tmp" plus "/x" gives "/tmp/x", not "/tmp//x". Inner '/'
    // pass through percentEncodePath, so they add path levels.
    while (!added.empty() && added.front() == '/') {
        added.remove_prefix(1);
    }
    return withEncodedPath(base + percentEncodePath(added));
}

std::shared_ptr<NSURL> NSURL::URLByAppendingPathExtension(const std::string& extension) const {
    // The dot goes before any trailing '/', which is added back: "/tmp/dir/" plus "png" gives
    // "/tmp/dir.png/".
    std::string encoded =
        std::string(withoutTrailingSlash(encodedPath_)) + "." + percentEncodePath(extension);
    if (hasDirectoryPath()) {
        encoded += '/';
    }
    return withEncodedPath(std::move(encoded));
}

// Keeps scheme, prefix and suffix; only the path changes.
std::shared_ptr<NSURL> NSURL::withEncodedPath(std::string encodedPath) const {
    return construct<NSURL>(scheme_, prefix_, std::move(encodedPath), suffix_);
}
