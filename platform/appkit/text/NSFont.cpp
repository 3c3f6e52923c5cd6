/*
 * Builds NSFont objects by turning names into fontconfig faces through FontResolver. The named
 * path can fail and return null. The family path always returns a font, defaulting the size.
 */
#include "platform/appkit/text/NSFont.h"

#include "platform/appkit/text/FontBackend.h"
#include "platform/appkit/text/FontResolver.h"

namespace {

// The original's interface font is a Helvetica-like grotesque; fontconfig maps this family to
// its metric-compatible stand-in.
constexpr const char* kSystemFamily = "Helvetica";

} // namespace

std::shared_ptr<NSFont> NSFont::fontWithNameSize(const std::string& name, CGFloat size) {
    // !(size > 0) also rejects NaN, which fails every comparison.
    if (name.empty() || !(size > 0)) {
        return nullptr;
    }
    zkv::FontRequest request = zkv::FontResolver::parsePostScriptName(name);
    zkv::FontDescriptor descriptor = zkv::FontResolver::resolve(request, size);
    // An empty family means fontconfig found no face at all.
    if (descriptor.family.empty()) {
        return nullptr;
    }
    // The name kept is the one asked for, such as "Helvetica-Bold", not the family that was found.
    return construct<NSFont>(name, std::move(descriptor));
}

std::shared_ptr<NSFont> NSFont::systemFontOfSize(CGFloat size) {
    return make(kSystemFamily, 400, size);
}

std::shared_ptr<NSFont> NSFont::make(const std::string& family, int weight, CGFloat size) {
    // A size that is not positive, NaN included, becomes 13. Unlike fontWithNameSize, this never
    // returns null, even when nothing matched.
    if (!(size > 0)) {
        size = 13;
    }
    zkv::FontDescriptor descriptor =
        zkv::FontResolver::resolve(zkv::FontRequest{family, weight, false}, size);
    return construct<NSFont>(family, std::move(descriptor));
}
