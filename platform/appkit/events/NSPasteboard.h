// What a drag carries, as the window system handed it over: URLs in the drag's order and any
// plain text. Answers the file-names list (local files only) and reads URL objects.
#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSURL.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using NSPasteboardType = std::string;
inline const NSPasteboardType NSFilenamesPboardType = "NSFilenamesPboardType";
inline const NSPasteboardType NSPasteboardTypeFileURL = "public.file-url";
inline const NSPasteboardType NSPasteboardTypeString = "public.utf8-plain-text";
// The uniform type identifiers of any URL and of anything at all.
inline const NSPasteboardType kUTTypeURL = "public.url";
inline const NSPasteboardType kUTTypeItem = "public.item";

using NSPasteboardReadingOptions = std::map<std::string, std::shared_ptr<NSObject>, std::less<>>;

class NSPasteboard final : public NSObject {
public:
    // `uriList`: the URLs as texts ("file:///home/a/IMG_1.heic"), in the drag's order.
    static std::shared_ptr<NSPasteboard> dragPasteboard(std::vector<std::string> uriList, std::string text);

    // The types on offer; every pasteboard offers kUTTypeItem.
    std::vector<NSPasteboardType> types() const;
    bool hasType(const NSPasteboardType& type) const;
    // For NSFilenamesPboardType the paths of the local files, in order; none when the type is not
    // on offer (no local file).
    std::optional<std::vector<std::string>> propertyListForType(const NSPasteboardType& type) const;
    // For the class name "NSURL" the URLs in the drag's order; none when nothing of those classes
    // can be read.
    std::optional<std::vector<std::shared_ptr<NSObject>>>
    readObjectsForClassesOptions(const std::vector<std::string>& classNames,
                                 const NSPasteboardReadingOptions& options) const;

private:
    friend class NSObject;
    NSPasteboard(std::vector<std::shared_ptr<NSURL>> urls, std::string text)
        : urls_(std::move(urls)), text_(std::move(text)) {}

    std::vector<std::shared_ptr<NSURL>> urls_;
    std::string text_;
};
