// The tokens of a resource script: names, numbers, "strings" (a doubled
// quote stands for a quote), the punctuation , | - { }, with // and /* */
// comments skipped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat::res {

struct Token {
    enum class Kind { End, Name, Number, String, Comma, Pipe, Minus, OpenBrace, CloseBrace };
    Kind kind = Kind::End;
    std::string text;          // a name as written, a string's contents
    std::uint32_t number = 0;  // a number's value
    int line = 1;
};

class RcLexer {
public:
    explicit RcLexer(std::string_view text) : text_(text) {}

    // The next token. On a malformed one (an unterminated string or
    // comment, a stray character, a number too big for 32 bits) returns
    // nothing and sets error().
    std::optional<Token> next();
    const std::string& error() const { return error_; }
    int line() const { return line_; }

private:
    void skipBlanksAndComments();
    // The rest of a token that starts at the current character.
    std::optional<Token> numberToken(Token t);
    std::optional<Token> stringToken(Token t);  // from its opening quote
    std::optional<Token> fail(std::string message);

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    std::string error_;
};

}  // namespace plat::res
