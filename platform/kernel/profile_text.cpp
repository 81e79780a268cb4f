#include "kernel/profile_text.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace plat::kernel::profile {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }


// One line of the file, as offsets into the text.
struct Line {
    std::size_t begin = 0;       // first byte of the line
    std::size_t end = 0;         // after its line break, if any
    std::string_view content;    // without the line break (and a byte-order mark on line 1)
    std::size_t contentBegin = 0;
    bool hasBreak = false;
    std::string_view lineBreak;  // "\n", "\r\n" or empty
};

// Other is a line with text but no '=', such as a stray word. Lookups pass over it, yet a new key
// is placed after it.
enum class Kind { Blank, Comment, Section, Key, Other };

struct Classified {
    Kind kind = Kind::Other;
    // A view into the caller's text, valid no longer than that text is.
    std::string_view name;        // section or key name, trimmed
    std::size_t valueBegin = 0;   // offsets into the text of the trimmed value
    std::size_t valueEnd = 0;
};

// Calls f(line) for each line of the text, in order, until it returns false.
template <class F>
void forEachLine(std::string_view text, F&& f) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        Line line;
        line.begin = pos;
        std::size_t nl = text.find('\n', pos);
        std::size_t contentEnd;
        if (nl == std::string_view::npos) {
            line.end = text.size();
            contentEnd = text.size();
            if (contentEnd > pos && text[contentEnd - 1] == '\r') --contentEnd;
            line.hasBreak = false;
        } else {
            line.end = nl + 1;
            contentEnd = nl;
            if (contentEnd > pos && text[contentEnd - 1] == '\r') --contentEnd;
            line.hasBreak = true;
        }
        line.lineBreak = text.substr(contentEnd, line.end - contentEnd);
        line.contentBegin = pos;
        // Left in the content, the mark would hide a '[' that opens the file, and the first
        // section would not be recognised.
        if (pos == 0 && text.substr(0, kByteOrderMark.size()) == kByteOrderMark &&
            contentEnd >= kByteOrderMark.size()) {
            line.contentBegin = kByteOrderMark.size();
        }
        line.content = text.substr(line.contentBegin, contentEnd - line.contentBegin);
        if (!f(line)) return;
        pos = line.end;
    }
}

Classified classify(const Line& line) {
    Classified c;
    std::string_view s = line.content;
    std::size_t i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    if (i == s.size()) {
        c.kind = Kind::Blank;
        return c;
    }
    if (s[i] == ';') {
        c.kind = Kind::Comment;
        return c;
    }
    if (s[i] == '[') {
        c.kind = Kind::Section;
        std::string_view rest = s.substr(i + 1);
        std::size_t close = rest.find(']');
        // A header without a ']' still counts, with the rest of the line as its name; anything
        // after the first ']' is ignored.
        c.name = trimBlanks(close == std::string_view::npos ? rest : rest.substr(0, close));
        return c;
    }
    // The first '=' splits the line, so "a = b=c" is the key "a" with the value "b=c".
    std::size_t eq = s.find('=', i);
    if (eq == std::string_view::npos) {
        c.kind = Kind::Other;
        return c;
    }
    c.kind = Kind::Key;
    c.name = trimBlanks(s.substr(i, eq - i));
    std::size_t vb = eq + 1;
    while (vb < s.size() && isBlank(s[vb])) ++vb;
    std::size_t ve = s.size();
    while (ve > vb && isBlank(s[ve - 1])) --ve;
    // For "k = v" with its content at offset 10, vb is 4 and ve is 5, so the value spans 14 to 15.
    // An empty value gives two equal offsets, where withValue can still insert.
    c.valueBegin = line.contentBegin + vb;
    c.valueEnd = line.contentBegin + ve;
    return c;
}

// The line break the file uses: that of its first line, else "\n".
std::string_view fileLineBreak(std::string_view text) {
    std::size_t nl = text.find('\n');
    if (nl != std::string_view::npos && nl > 0 && text[nl - 1] == '\r') return "\r\n";
    return "\n";
}

// Copies the text with the byte ranges `cut` (sorted, not overlapping)
// left out.
std::string without(std::string_view text, const std::vector<std::pair<std::size_t, std::size_t>>& cut) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    for (auto [b, e] : cut) {
        out.append(text.substr(pos, b - pos));
        pos = e;
    }
    out.append(text.substr(pos));
    return out;
}

}  // namespace

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    }
    return true;
}

std::string_view trimBlanks(std::string_view s) {
    std::size_t b = 0;
    while (b < s.size() && isBlank(s[b])) ++b;
    std::size_t e = s.size();
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// The first match wins, and sections repeated under one name are searched as if they were one. A
// key with nothing after its '=' yields an empty string, which differs from no result.
std::optional<std::string> findValue(std::string_view text, std::string_view section, std::string_view key) {
    section = trimBlanks(section);
    key = trimBlanks(key);
    bool inSection = false;
    std::optional<std::string> found;
    forEachLine(text, [&](const Line& line) {
        Classified c = classify(line);
        if (c.kind == Kind::Section) {
            inSection = sameName(c.name, section);
        } else if (inSection && c.kind == Kind::Key && sameName(c.name, key)) {
            found = std::string(text.substr(c.valueBegin, c.valueEnd - c.valueBegin));
        }
        return !found;
    });
    return found;
}

// Refuses what would not read back as written: a ']' would end the section name early, an '=' the
// key, a leading '[' or ';' would make the key line a header or a comment, and a line break would
// split it.
bool isWritable(std::string_view section, std::string_view key, std::optional<std::string_view> value) {
    auto hasBreak = [](std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; };
    if (hasBreak(section) || section.find(']') != std::string_view::npos) return false;
    if (trimBlanks(section).empty()) return false;
    std::string_view k = trimBlanks(key);
    if (k.empty() || hasBreak(key) || k.find('=') != std::string_view::npos || k.front() == '[' ||
        k.front() == ';') {
        return false;
    }
    if (value && hasBreak(*value)) return false;
    return true;
}

namespace {

// Where the key and the section are in a file's text.
struct KeyPlaces {
    bool sectionSeen = false;  // the first section of that name has started
    // Where a new key goes: after the last line of the first matching
    // section that is neither blank nor a comment.
    std::size_t insertAt = 0;
    bool insertLineHasBreak = true;
    std::string_view insertLineBreak;
    // The first matching key, and for a removal every matching key line.
    std::optional<Classified> firstKey;
    std::vector<std::pair<std::size_t, std::size_t>> keyLines;
    bool lastLineBlank = true;
};

// With `stopAtKey`, the lines after the first matching key are not read.
KeyPlaces findKey(std::string_view text, std::string_view section, std::string_view key, bool stopAtKey) {
    KeyPlaces k;
    bool inSection = false;
    bool inFirstSection = false;
    forEachLine(text, [&](const Line& line) {
        Classified c = classify(line);
        k.lastLineBlank = c.kind == Kind::Blank;
        if (c.kind == Kind::Section) {
            inSection = sameName(c.name, section);
            inFirstSection = inSection && !k.sectionSeen;
            if (inSection) k.sectionSeen = true;
        }
        if (inFirstSection && c.kind != Kind::Blank && c.kind != Kind::Comment) {
            k.insertAt = line.end;
            k.insertLineHasBreak = line.hasBreak;
            k.insertLineBreak = line.lineBreak;
        }
        if (inSection && c.kind == Kind::Key && sameName(c.name, key)) {
            if (!k.firstKey) k.firstKey = c;
            k.keyLines.emplace_back(line.begin, line.end);
        }
        return !(stopAtKey && k.firstKey);
    });
    return k;
}

}  // namespace

std::string withValue(std::string_view text, std::string_view section, std::string_view key,
                      std::optional<std::string_view> value) {
    section = trimBlanks(section);
    key = trimBlanks(key);
    // A new value goes where the key is first found: the rest of the file
    // (other programs' sections, however big) need not be read.
    const KeyPlaces k = findKey(text, section, key, value.has_value());

    if (!value) return without(text, k.keyLines);

    std::string out;
    out.reserve(text.size() + section.size() + key.size() + value->size() + 8);
    if (k.firstKey) {
        out.append(text.substr(0, k.firstKey->valueBegin));
        out.append(*value);
        out.append(text.substr(k.firstKey->valueEnd));
        return out;
    }

    std::string_view eol = fileLineBreak(text);
    if (k.sectionSeen) {
        out.append(text.substr(0, k.insertAt));
        if (!k.insertLineHasBreak) out.append(eol);
        out.append(key);
        out.push_back('=');
        out.append(*value);
        if (k.insertLineHasBreak) out.append(k.insertLineBreak.empty() ? eol : k.insertLineBreak);
        out.append(text.substr(k.insertAt));
        return out;
    }

    out.append(text);
    if (!text.empty()) {
        if (text.back() != '\n') out.append(eol);
        if (!k.lastLineBlank) out.append(eol);
    }
    out.push_back('[');
    out.append(section);
    out.push_back(']');
    out.append(eol);
    out.append(key);
    out.push_back('=');
    out.append(*value);
    out.append(eol);
    return out;
}

std::string withoutSection(std::string_view text, std::string_view section) {
    section = trimBlanks(section);
    std::vector<std::pair<std::size_t, std::size_t>> cut;
    bool cutting = false;
    forEachLine(text, [&](const Line& line) {
        Classified c = classify(line);
        if (c.kind == Kind::Section) {
            bool match = sameName(c.name, section);
            // Adjacent sections of the same name extend one range, and a match after a different
            // section opens another, so the ranges stay sorted and apart as `without` needs.
            if (match && !cutting) cut.emplace_back(line.begin, line.end);
            cutting = match;
        }
        // The range grows up to the next header, so comments and blank lines just above that
        // header go as well.
        if (cutting) cut.back().second = line.end;
        return true;
    });
    return without(text, cut);
}

}  // namespace plat::kernel::profile
