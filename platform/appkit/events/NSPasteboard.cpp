/*
 * Holds a drag's URLs and text and derives from them the types on offer. Queries for file names or
 * URL objects are answered from that same list.
 */
#include "platform/appkit/events/NSPasteboard.h"

#include <algorithm>

std::shared_ptr<NSPasteboard> NSPasteboard::dragPasteboard(std::vector<std::string> uriList,
                                                           std::string text) {
    std::vector<std::shared_ptr<NSURL>> urls;
    for (const std::string& uri : uriList) {
        // A text that is no URL is dropped rather than guessed at.
        if (std::shared_ptr<NSURL> url = NSURL::URLWithString(uri)) {
            urls.push_back(url);
        }
    }
    return construct<NSPasteboard>(std::move(urls), std::move(text));
}

std::vector<NSPasteboardType> NSPasteboard::types() const {
    std::vector<NSPasteboardType> offered;
    // Order: file types first when any URL is a file, then public.url for any URL, then text, and
    // public.item always last. One file URL and no text gives NSFilenamesPboardType,
    // public.file-url, public.url, public.item.
    if (std::any_of(urls_.begin(), urls_.end(), [](const auto& url) { return url->isFileURL(); })) {
        offered.push_back(NSFilenamesPboardType);
        offered.push_back(NSPasteboardTypeFileURL);
    }
    if (!urls_.empty()) {
        offered.push_back(kUTTypeURL);
    }
    if (!text_.empty()) {
        offered.push_back(NSPasteboardTypeString);
    }
    offered.push_back(kUTTypeItem);
    return offered;
}

bool NSPasteboard::hasType(const NSPasteboardType& type) const {
    // The list is rebuilt on every call.
    std::vector<NSPasteboardType> offered = types();
    return std::find(offered.begin(), offered.end(), type) != offered.end();
}

std::optional<std::vector<std::string>>
NSPasteboard::propertyListForType(const NSPasteboardType& type) const {
    // Only the file-names type is answered; other types, or a drag with no file URL, give none.
    // Non-file URLs are skipped, so an http URL plus a file URL gives one path.
    if (type != NSFilenamesPboardType || !hasType(type)) {
        return std::nullopt;
    }
    std::vector<std::string> paths;
    for (const std::shared_ptr<NSURL>& url : urls_) {
        if (url->isFileURL()) {
            paths.push_back(url->path());
        }
    }
    return paths;
}

std::optional<std::vector<std::shared_ptr<NSObject>>>
NSPasteboard::readObjectsForClassesOptions(const std::vector<std::string>& classNames,
                                           const NSPasteboardReadingOptions&) const {
    // Only the name "NSURL" is looked at and the options are unused. Every URL is returned,
    // whether or not it is a file.
    bool wantsURLs = std::find(classNames.begin(), classNames.end(), "NSURL") != classNames.end();
    if (!wantsURLs || urls_.empty()) {
        return std::nullopt;
    }
    return std::vector<std::shared_ptr<NSObject>>(urls_.begin(), urls_.end());
}
