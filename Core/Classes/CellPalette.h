// The colours, gradients and shadow that the application's button and pop-up button cells draw
// with. Each function makes a new object holding the default; the cells keep fields of their
// own under the same names, so the values live here once.
#pragma once

#include "platform/appkit/NSColor.h"
#include "platform/appkit/NSGradient.h"
#include "platform/appkit/NSShadow.h"

#include <memory>

namespace zkv::cellPalette {

std::shared_ptr<NSColor> textColor();                  // white
std::shared_ptr<NSColor> buttonColor();                // grey
CGFloat borderWidth();                                 // 1
std::shared_ptr<NSColor> borderColor();                // grey
std::shared_ptr<NSColor> selectionTextActiveColor();   // white
std::shared_ptr<NSColor> selectionTextInActiveColor(); // white
// Fully transparent: a disabled cell shows no title.
std::shared_ptr<NSColor> disabledTextColor();
std::shared_ptr<NSColor> strokeColor();
std::shared_ptr<NSColor> darkStrokeColor();
std::shared_ptr<NSGradient> pushedGradien();
std::shared_ptr<NSGradient> hightlightGradien();
std::shared_ptr<NSGradient> normarGradient();
// Two equal colours: a flat fill.
std::shared_ptr<NSGradient> zkvBtnGradient();
std::shared_ptr<NSShadow> dropShadow();

} // namespace zkv::cellPalette
