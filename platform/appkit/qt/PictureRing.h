// Where a sparse picture shows, as a ring about a centre: no pixel that shows lies nearer to the
// centre than the inner radius or further than the outer one. A ring turned about its centre
// covers the same place at every angle, so a turning loop is repainted, and drawn, only there and
// not over the whole square it turns in, where the labels inside it stay as they were.
#pragma once

#include <QPointF>
#include <QRegion>
#include <QTransform>

namespace zkv::qt {

// The height in points of the bands in which a frame's damage covers a ring: fewer boxes to paint
// and copy to the screen, a little more area.
constexpr int kRingBandPoints = 8;

struct PictureRing {
    QPointF centre;
    double inner = 0;
    double outer = 0;

    // The ring that holds this one wherever `transform` places it.
    PictureRing mapped(const QTransform& transform) const;
    // The ring grown by `margin` on both sides.
    PictureRing grown(double margin) const;
    // The region of whole units that covers the ring, made of one or two boxes per band of
    // `band` units; the bands lie on multiples of `band`.
    QRegion region(int band) const;
};

// The most and the least the transform stretches a length: the singular values of its linear part.
double largestStretch(const QTransform& transform);
double smallestStretch(const QTransform& transform);

} // namespace zkv::qt
