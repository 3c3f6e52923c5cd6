// What a grid photo must hold before its picture is made (ISO/IEC 23008-12 image grid): as many coded
// tiles as rows times columns, and tiles that cover the output size. A damaged grid gives no picture
// rather than a wrong one (tiles shifted by a place, large black areas).
#pragma once

#include "decoding/RgbData.h"
#include "platform/heif/GridLayout.h"

#include <cstdint>
#include <vector>

namespace zkv {

// Throws std::runtime_error naming the fault unless the first rows x columns coded tiles, in the
// order they are taken, are exactly the tiles the grid refers to.
void checkGridTiles(const GridLayout& grid, const std::vector<std::uint32_t>& codedTiles);

// Throws std::runtime_error naming the fault unless the tiles, placed in raster order as the composer
// places them, reach the output's right and bottom edges.
void checkGridCoverage(const GridLayout& grid, const std::vector<RgbData>& tiles);

// The bytes making and writing the grid's whole picture needs at its peak: the RGBA canvas, the RGB
// tiles that cover it, and one more RGBA picture (a turn, or the encoder's input).
std::uint64_t gridWorkingBytes(const GridLayout& grid);

} // namespace zkv
