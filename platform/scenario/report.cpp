/*
 * Formats and writes the run's output. Callers build a line with quotedText() and hex() and pass
 * it to emitLine(), which adds the newline.
 */
#include "scenario/report.h"

#include <cstdio>

namespace plat::scenario {

void emitLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::string quotedText(const std::string& text) {
    std::string out = "\"";
    // Reading as unsigned char lets bytes from 0x80 up, such as UTF-8 text, pass unchanged.
    for (unsigned char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\x%02X", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

// `digits` is a minimum: hex(255, 6) gives "0000FF", but a larger value is not cut.
std::string hex(std::uint32_t value, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", digits, value);
    return buf;
}

}  // namespace plat::scenario
