/*
 * Keeps the one process-wide font backend in a function-local static that starts as an estimator.
 * install replaces it, and a null argument restores the estimator. A reference from current() is
 * only good until the next install.
 */
#include "platform/appkit/text/FontBackend.h"

#include "platform/appkit/text/TextEncoding.h"

namespace zkv {

namespace {

class EstimatingBackend final : public FontBackend {
public:
    FontMetrics metrics(const FontDescriptor& font) override {
        // At 10 points this gives an ascender of 7.7, a descender of 2.3 and no leading.
        return FontMetrics{font.pointSize * 0.77, font.pointSize * 0.23, 0};
    }

    double advance(std::string_view utf8, const FontDescriptor& font, double kern) override {
        // Counts UTF-16 units. For example, "Hello" at 12 points, regular weight, kern 0, gives 5
        // × 6.24 = 31.2.
        double perCharacter = font.pointSize * (font.weight >= 600 ? 0.58 : 0.52) + kern;
        return static_cast<double>(utf16Length(utf8)) * perCharacter;
    }
};

std::unique_ptr<FontBackend>& installed() {
    static std::unique_ptr<FontBackend> backend = std::make_unique<EstimatingBackend>();
    return backend;
}

} // namespace

void FontBackend::install(std::unique_ptr<FontBackend> backend) {
    installed() = backend ? std::move(backend) : std::make_unique<EstimatingBackend>();
}

FontBackend& FontBackend::current() {
    return *installed();
}

} // namespace zkv
