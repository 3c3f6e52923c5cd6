/*
 * Turns font names into fontconfig matches. parsePostScriptName splits a style suffix into weight
 * and slant. resolve looks up each family, weight and slant in a static map, calling match on a
 * miss, and then stamps on the point size. One mutex covers both the map and every fontconfig
 * call.
 */
#include "platform/appkit/text/FontResolver.h"

#include <array>
#include <fontconfig/fontconfig.h>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

namespace zkv {

namespace {

struct StyleWord {
    std::string_view word;
    // For example, "Oblique" sets only italic and keeps whatever weight an earlier word gave.
    int weight; // 0: leaves the weight alone
    bool italic;
};

// Each entry is tried as a prefix of the remaining text. The first one that matches is consumed.
constexpr std::array<StyleWord, 14> kStyleWords{{
    {"Thin", 100, false},
    {"UltraLight", 200, false},
    {"ExtraLight", 200, false},
    {"Light", 300, false},
    {"Regular", 400, false},
    {"Roman", 400, false},
    {"Medium", 500, false},
    {"SemiBold", 600, false},
    {"Semibold", 600, false},
    {"Bold", 700, false},
    {"Heavy", 800, false},
    {"Black", 900, false},
    {"Oblique", 0, true},
    {"Italic", 0, true},
}};

// Reads a run of style words such as "BoldOblique"; false when the text is something else.
bool readStyle(std::string_view text, FontRequest& request) {
    // An empty suffix, such as the one in "Helvetica-", is not a style, so the whole name stays
    // the family.
    if (text.empty()) {
        return false;
    }
    while (!text.empty()) {
        bool matched = false;
        for (const StyleWord& style : kStyleWords) {
            if (text.starts_with(style.word)) {
                // Trace of "BoldOblique": "Bold" sets the weight to 700, leaving "Oblique". That
                // sets italic and keeps 700, and the text is then used up, so the result is true.
                request.weight = style.weight != 0 ? style.weight : request.weight;
                request.italic = request.italic || style.italic;
                text.remove_prefix(style.word.size());
                matched = true;
                break;
            }
        }
        if (!matched) {
            // An unknown word fails the whole suffix, even if earlier words already changed the
            // request.
            return false;
        }
    }
    return true;
}

int fontconfigWeight(int weight) {
    return FcWeightFromOpenType(weight);
}

std::string stringProperty(FcPattern* pattern, const char* property) {
    FcChar8* value = nullptr;
    // A missing property or a null value gives an empty string. An empty family is how a failed
    // match is recognised.
    if (FcPatternGetString(pattern, property, 0, &value) != FcResultMatch || value == nullptr) {
        return {};
    }
    return reinterpret_cast<const char*>(value);
}

// A function-local static, so it exists before the first lock from any thread.
std::mutex& fontconfigLock() {
    static std::mutex lock;
    return lock;
}

} // namespace

FontRequest FontResolver::parsePostScriptName(std::string_view name) {
    FontRequest request;
    std::size_t hyphen = name.rfind('-');
    // hyphen > 0 excludes a name that begins with its only hyphen. "Nimbus-Sans" fails because
    // "Sans" is not a style word.
    if (hyphen != std::string_view::npos && hyphen > 0 && readStyle(name.substr(hyphen + 1), request)) {
        request.family = std::string(name.substr(0, hyphen));
        return request;
    }
    // The caller gets a fresh request, so changes made by a failed readStyle are discarded.
    return FontRequest{std::string(name), 400, false};
}

FontDescriptor FontResolver::resolve(const FontRequest& request, double pointSize) {
    // The lock is held through match as well, so fontconfig is only ever called by one thread at a
    // time.
    std::lock_guard<std::mutex> guard(fontconfigLock());
    // Views make their fonts as they draw, every frame: each face is matched once.
    static std::map<std::tuple<std::string, int, bool>, FontDescriptor> matched;
    auto key = std::make_tuple(request.family, request.weight, request.italic);
    auto found = matched.find(key);
    if (found == matched.end()) {
        // Failed matches with an empty family are cached too, and nothing is ever removed from
        // this map.
        found = matched.emplace(key, match(request)).first;
    }
    FontDescriptor font = found->second;
    // The cached descriptor is copied, so sizes set for one caller never reach another.
    font.pointSize = pointSize;
    return font;
}

FontDescriptor FontResolver::match(const FontRequest& request) {
    FontDescriptor font;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.family.c_str()));
    // The OpenType weight is converted to fontconfig's scale here and back again on the matched
    // face.
    FcPatternAddInteger(pattern, FC_WEIGHT, fontconfigWeight(request.weight));
    FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Configuration and default substitutions fill in the pattern before matching. This is where
    // an alias can bring in a metric-compatible family.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match != nullptr) {
        font.family = stringProperty(match, FC_FAMILY);
        font.file = stringProperty(match, FC_FILE);
        int weight = 0;
        if (FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch) {
            font.weight = FcWeightToOpenType(weight);
        }
        int slant = 0;
        if (FcPatternGetInteger(match, FC_SLANT, 0, &slant) == FcResultMatch) {
            // Any slant other than roman, oblique included, counts as italic.
            font.italic = slant != FC_SLANT_ROMAN;
        }
        // Both patterns are destroyed on every path. If there was no match, the descriptor is
        // returned with its defaults.
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return font;
}

} // namespace zkv
