/*
 * Implements the transform helpers by treating the sixteen fields, m11 to m44, as a row-major
 * array. toMatrix and fromMatrix copy between the struct and a 2-D array, and Concat multiplies
 * those arrays. Rotation builds the axis-angle matrix for row vectors, and the affine getter keeps
 * only the 2-D part.
 */
#include "platform/quartzcore/CATransform3D.h"

#include <cmath>

namespace {

using Matrix = CGFloat[4][4];

void toMatrix(const CATransform3D& t, Matrix m) {
    // The fields are read as sixteen consecutive values: i / 4 is the row and i % 4 the column, so
    // i = 13 is m42.
    const CGFloat* values = &t.m11;
    for (int i = 0; i < 16; ++i) {
        m[i / 4][i % 4] = values[i];
    }
}

CATransform3D fromMatrix(const Matrix m) {
    CATransform3D t;
    CGFloat* values = &t.m11;
    for (int i = 0; i < 16; ++i) {
        values[i] = m[i / 4][i % 4];
    }
    return t;
}

} // namespace

bool CATransform3DIsIdentity(const CATransform3D& t) {
    return CATransform3DEqualToTransform(t, CATransform3DIdentity);
}

bool CATransform3DEqualToTransform(const CATransform3D& a, const CATransform3D& b) {
    const CGFloat* x = &a.m11;
    const CGFloat* y = &b.m11;
    for (int i = 0; i < 16; ++i) {
        // Exact comparison with no tolerance.
        if (x[i] != y[i]) {
            return false;
        }
    }
    return true;
}

CATransform3D CATransform3DMakeRotation(CGFloat angle, CGFloat x, CGFloat y, CGFloat z) {
    CGFloat length = std::sqrt(x * x + y * y + z * z);
    // A zero-length axis has no direction, so the rotation is the identity.
    if (length == 0) {
        return CATransform3DIdentity;
    }
    x /= length;
    y /= length;
    z /= length;
    // For axis (0, 0, 1) at 90°: c = 0, s = 1, k = 1, so m12 = 1 and m21 = -1, and (1, 0, 0)·M =
    // (0, 1, 0).
    CGFloat c = std::cos(angle);
    CGFloat s = std::sin(angle);
    CGFloat k = 1 - c;
    CATransform3D t;
    t.m11 = c + k * x * x;
    t.m12 = k * x * y + s * z;
    t.m13 = k * x * z - s * y;
    t.m21 = k * x * y - s * z;
    t.m22 = c + k * y * y;
    t.m23 = k * y * z + s * x;
    t.m31 = k * x * z + s * y;
    t.m32 = k * y * z - s * x;
    t.m33 = c + k * z * z;
    return t;
}

CATransform3D CATransform3DConcat(const CATransform3D& a, const CATransform3D& b) {
    Matrix ma;
    Matrix mb;
    Matrix product;
    toMatrix(a, ma);
    toMatrix(b, mb);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            product[row][column] = 0;
            for (int k = 0; k < 4; ++k) {
                // With row vectors, p·(A·B) applies a first, then b.
                product[row][column] += ma[row][k] * mb[k][column];
            }
        }
    }
    return fromMatrix(product);
}

CATransform3D CATransform3DRotate(const CATransform3D& t, CGFloat angle, CGFloat x, CGFloat y, CGFloat z) {
    // The rotation is on the left, so it applies before t.
    return CATransform3DConcat(CATransform3DMakeRotation(angle, x, y, z), t);
}

CGAffineTransform CATransform3DGetAffineTransform(const CATransform3D& t) {
    // Drops the z and perspective entries; m41 and m42 carry the shift.
    return CGAffineTransform{t.m11, t.m12, t.m21, t.m22, t.m41, t.m42};
}
