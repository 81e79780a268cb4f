// Binary PPM (P6) and writing either format to a file.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "image_files/image_files.h"

namespace plat::image_files {

// A 2 x 1 image gives the 11 header bytes "P6\n2 1\n255\n" and then 6 sample bytes. The samples
// follow pixels.size(), so it must equal width times height.
std::vector<std::uint8_t> encodePpm(const Image& image) {
    std::string header = "P6\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n";
    std::vector<std::uint8_t> out(header.begin(), header.end());
    out.reserve(out.size() + 3 * image.pixels.size());
    for (std::uint32_t p : image.pixels) {
        out.push_back(static_cast<std::uint8_t>(p >> 16));
        out.push_back(static_cast<std::uint8_t>(p >> 8));
        out.push_back(static_cast<std::uint8_t>(p));
    }
    return out;
}

bool writeImageFile(const std::string& path, const Image& image, Alpha alpha) {
    // Paths under four characters leave this empty and are refused below. "shot.PNG" gives ".png".
    std::string ext = path.size() >= 4 ? path.substr(path.size() - 4) : std::string();
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    std::vector<std::uint8_t> bytes;
    if (ext == ".png")
        bytes = encodePng(image, alpha);
    else if (ext == ".ppm")
        bytes = encodePpm(image);
    else
        return false;
    // Opened only after encoding, so an unknown extension or a failed compression leaves an
    // existing file untouched.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!f) return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) return false;
    // Flushing here lets an error in writing the buffered bytes still turn into false.
    return std::fflush(f.get()) == 0;
}

}  // namespace plat::image_files
