/*
 * Hands out one shared default paragraph style, built once on first use.
 */
#include "platform/appkit/text/NSParagraphStyle.h"

std::shared_ptr<NSParagraphStyle> NSParagraphStyle::defaultParagraphStyle() {
    static const std::shared_ptr<NSParagraphStyle> style = construct<NSParagraphStyle>();
    return style;
}
