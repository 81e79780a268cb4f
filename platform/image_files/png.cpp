// A small PNG encoder: one IHDR, one IDAT (every row with filter type 0),
// IEND. Alpha, when kept, is straight (not premultiplied), as PNG wants.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "image_files/image_files.h"

namespace plat::image_files {

namespace {

// Big-endian, as PNG stores its integers: 640 (0x280) becomes 00 00 02 80.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// The length counts the data alone, while the checksum covers type and data.
void chunk(std::vector<std::uint8_t>& out, const char type[4], const std::vector<std::uint8_t>& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    // Marked after the length field so that the CRC leaves it out.
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // With a null buffer zlib returns the CRC's starting value.
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + start, static_cast<uInt>(out.size() - start));
    put32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

// PNG wants IHDR first and IEND last. Throws std::runtime_error if zlib fails.
std::vector<std::uint8_t> encodePng(const Image& image, Alpha alpha) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> out(kSignature, kSignature + 8);

    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(image.width));
    put32(header, static_cast<std::uint32_t>(image.height));
    header.push_back(8);  // bits per sample
    const bool keepAlpha = alpha == Alpha::Keep;
    const std::size_t channels = keepAlpha ? 4 : 3;
    header.push_back(keepAlpha ? 6 : 2);  // colour type: RGBA or RGB
    header.push_back(0);  // compression
    header.push_back(0);  // filter method
    header.push_back(0);  // no interlace
    chunk(out, "IHDR", header);

    std::vector<std::uint8_t> raw;
    // Each row takes one filter byte plus its samples: a 2 x 2 RGB image needs 2 * (1 + 6) = 14
    // bytes.
    raw.reserve(static_cast<std::size_t>(image.height) * (1 + channels * static_cast<std::size_t>(image.width)));
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < image.width; ++x) {
            // Rows are stored top to bottom without padding. A pixel is 0xAARRGGBB, so alpha sits
            // in the top byte but is written last.
            std::uint32_t p = image.pixels[static_cast<std::size_t>(y) * image.width + x];
            raw.push_back(static_cast<std::uint8_t>(p >> 16));
            raw.push_back(static_cast<std::uint8_t>(p >> 8));
            raw.push_back(static_cast<std::uint8_t>(p));
            if (keepAlpha) raw.push_back(static_cast<std::uint8_t>(p >> 24));
        }
    }
    // The worst-case size, so compress2 cannot run out of room. The call then overwrites
    // packedSize with the length really used, and the buffer is cut to it.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_SPEED) != Z_OK)
        throw std::runtime_error("PNG compression failed");
    packed.resize(packedSize);
    chunk(out, "IDAT", packed);
    // Carries no data: its length is 0 and its CRC covers just the type.
    chunk(out, "IEND", {});
    return out;
}

}  // namespace plat::image_files
