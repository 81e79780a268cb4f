// Writing a screenshot: PNG (8-bit RGB, compressed with zlib) or binary PPM
// (P6). Alpha is dropped; the composite is opaque.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "res/resources.h"

namespace plat::headless {

std::vector<std::uint8_t> encodePng(const Image& image);
std::vector<std::uint8_t> encodePpm(const Image& image);

// Writes the image in the format the file name's extension (.png or .ppm,
// any case) asks for. Returns false when the file cannot be written.
bool writeImageFile(const std::string& path, const Image& image);

}  // namespace plat::headless
