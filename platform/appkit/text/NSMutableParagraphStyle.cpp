/*
 * Creates an empty mutable paragraph style with the base class defaults.
 */
#include "platform/appkit/text/NSMutableParagraphStyle.h"

std::shared_ptr<NSMutableParagraphStyle> NSMutableParagraphStyle::paragraphStyle() {
    return construct<NSMutableParagraphStyle>();
}
