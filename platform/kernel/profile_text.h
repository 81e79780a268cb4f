// The text of a private profile file: lines "[section]" and "key=value",
// read and edited in memory. Section and key names match without regard to
// case, blanks around names and values do not count, the first matching
// section and key win, and lines starting with ';' are comments. An edit
// keeps every byte it does not have to change, line endings included.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plat::kernel::profile {

// The value of `key` in the first section named `section` that has it.
std::optional<std::string> findValue(std::string_view text, std::string_view section, std::string_view key);

// True when the names and value can be written without changing the meaning
// of other lines: no line breaks anywhere, no ']' in the section name, and a
// key that is not empty, holds no '=' and does not start with '[' or ';'.
bool isWritable(std::string_view section, std::string_view key, std::optional<std::string_view> value);

// The text with `key` set to `value`: changed in place where the key is
// found, otherwise added at the end of the first section of that name, which
// is added at the end of the text when missing. A null value removes the key
// from every section of that name. The names must pass isWritable.
std::string withValue(std::string_view text, std::string_view section, std::string_view key,
                      std::optional<std::string_view> value);

// The text without any section named `section`, each from its header to the
// next section's header.
std::string withoutSection(std::string_view text, std::string_view section);

// True when the names are the same without regard to the case of ASCII
// letters (blanks count: trim them first).
bool sameName(std::string_view a, std::string_view b);

// Blanks (spaces and tabs) removed from both ends.
std::string_view trimBlanks(std::string_view s);

}  // namespace plat::kernel::profile
