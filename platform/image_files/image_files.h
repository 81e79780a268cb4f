// Writing an image: PNG (8-bit RGB or RGBA, compressed with zlib) or binary
// PPM (P6). Screenshots drop alpha (the composite is opaque); an icon keeps
// it in a PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "res/resources.h"

namespace plat::image_files {

enum class Alpha { Drop, Keep };

std::vector<std::uint8_t> encodePng(const Image& image, Alpha alpha = Alpha::Drop);
std::vector<std::uint8_t> encodePpm(const Image& image);

// Writes the image in the format the file name's extension (.png or .ppm,
// any case) asks for; a PPM has no alpha to keep. Returns false when the
// file cannot be written.
bool writeImageFile(const std::string& path, const Image& image, Alpha alpha = Alpha::Drop);

}  // namespace plat::image_files
