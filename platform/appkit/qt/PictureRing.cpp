#include "platform/appkit/qt/PictureRing.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace zkv::qt {

namespace {

// Half the sum of the squares of the linear part, and its determinant: the singular values are
// the square roots of sum ± sqrt(sum² - det²).
struct Stretches {
    double sum;
    double det;
};

Stretches stretchesOf(const QTransform& t) {
    double a = t.m11(), b = t.m12(), c = t.m21(), d = t.m22();
    return {(a * a + b * b + c * c + d * d) / 2, a * d - b * c};
}

} // namespace

double largestStretch(const QTransform& transform) {
    auto [sum, det] = stretchesOf(transform);
    return std::sqrt(sum + std::sqrt(std::max(0.0, sum * sum - det * det)));
}

double smallestStretch(const QTransform& transform) {
    auto [sum, det] = stretchesOf(transform);
    return std::sqrt(std::max(0.0, sum - std::sqrt(std::max(0.0, sum * sum - det * det))));
}

PictureRing PictureRing::mapped(const QTransform& transform) const {
    return {transform.map(centre), inner * smallestStretch(transform), outer * largestStretch(transform)};
}

PictureRing PictureRing::grown(double margin) const {
    return {centre, std::max(0.0, inner - margin), outer + margin};
}

QRegion PictureRing::region(int band) const {
    if (outer <= 0 || band <= 0) {
        return QRegion();
    }
    double cx = centre.x(), cy = centre.y();
    // A box holds every pixel that a point of the ring touches, and a hole only pixels that lie
    // wholly inside the inner circle.
    int first = static_cast<int>(std::floor((cy - outer) / band)) * band;
    int last = static_cast<int>(std::floor(cy + outer));
    std::vector<QRect> boxes;
    for (int top = first; top <= last; top += band) {
        int bottom = top + band;
        // The band's nearest and furthest rows from the centre bound what of each circle it meets.
        double nearest = cy >= top && cy <= bottom ? 0 : std::min(std::abs(top - cy), std::abs(bottom - cy));
        double furthest = std::max(std::abs(top - cy), std::abs(bottom - cy));
        if (nearest > outer) {
            continue;
        }
        double reach = std::sqrt(outer * outer - nearest * nearest);
        double hole = furthest < inner ? std::sqrt(inner * inner - furthest * furthest) : 0;
        int left = static_cast<int>(std::floor(cx - reach));
        int right = static_cast<int>(std::floor(cx + reach)) + 1;
        int holeLeft = static_cast<int>(std::floor(cx - hole)) + 1;
        int holeRight = static_cast<int>(std::ceil(cx + hole)) - 1;
        if (hole > 0 && holeLeft < holeRight) {
            for (auto [from, to] : {std::pair{left, holeLeft}, std::pair{holeRight, right}}) {
                if (from < to) {
                    boxes.emplace_back(from, top, to - from, band);
                }
            }
        } else {
            boxes.emplace_back(left, top, right - left, band);
        }
    }
    // In bands from the top, each band's boxes from the left, none overlapping: the region's own order.
    QRegion region;
    region.setRects(boxes.data(), static_cast<int>(boxes.size()));
    return region;
}

} // namespace zkv::qt
