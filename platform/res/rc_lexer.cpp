/*
 * Splits script text into tokens in one forward pass, one token for each call of next(). A call
 * first skips blanks and comments, then picks the kind of token from its first character and hands
 * numbers and strings to their own readers. These steps share pos_ and line_, which only move
 * forward. The first error is kept in error_ and ends the stream, so later calls return nothing as
 * well; the end of the text is no error but a token of kind End.
 */
#include "res/rc_lexer.h"

#include <utility>

namespace plat::res {
namespace {

bool isNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameChar(char c) { return isNameStart(c) || isDigit(c); }

// Returns -1 for a character that is no hexadecimal digit; numberToken() uses that to find the end
// of the digits.
int hexValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Lets a reader set the error and return nothing in one statement. The message must not be empty,
// since next() recognises an error by its text.
std::optional<Token> RcLexer::fail(std::string message) {
    error_ = std::move(message);
    return std::nullopt;
}

// Newlines are counted here and nowhere else, which works because no name, number or string can
// span lines. A // comment stops in front of its newline so that the loop counts it.
void RcLexer::skipBlanksAndComments() {
    while (pos_ < text_.size()) {
        char c = text_[pos_];
        if (c == '\n') {
            ++line_;
            ++pos_;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++pos_;
        } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
            while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
        } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '*') {
            std::size_t close = text_.find("*/", pos_ + 2);
            if (close == std::string_view::npos) {
                // Reported by next(), at the line where the comment starts.
                pos_ = text_.size();
                error_ = "comment not closed with */";
                return;
            }
            for (std::size_t i = pos_; i < close; ++i) {
                if (text_[i] == '\n') ++line_;
            }
            pos_ = close + 2;
        } else {
            return;
        }
    }
}

std::optional<Token> RcLexer::next() {
    skipBlanksAndComments();
    if (!error_.empty()) return std::nullopt;
    Token t;
    // Taken after the skipping, so it is the line where the token starts.
    t.line = line_;
    if (pos_ >= text_.size()) return t;

    char c = text_[pos_];
    if (isNameStart(c)) {
        std::size_t start = pos_;
        while (pos_ < text_.size() && isNameChar(text_[pos_])) ++pos_;
        t.kind = Token::Kind::Name;
        t.text = std::string(text_.substr(start, pos_ - start));
        return t;
    }
    if (isDigit(c)) return numberToken(std::move(t));
    if (c == '"') return stringToken(std::move(t));
    ++pos_;
    switch (c) {
        case ',': t.kind = Token::Kind::Comma; return t;
        case '|': t.kind = Token::Kind::Pipe; return t;
        case '-': t.kind = Token::Kind::Minus; return t;
        case '{': t.kind = Token::Kind::OpenBrace; return t;
        case '}': t.kind = Token::Kind::CloseBrace; return t;
        default: break;
    }
    unsigned char u = static_cast<unsigned char>(c);
    // Control and non-ASCII bytes are shown in hexadecimal, such as 0xC3, to keep the message
    // printable.
    if (u < 0x20 || u >= 0x7F) {
        char buf[8];
        static const char* hex = "0123456789ABCDEF";
        buf[0] = '0';
        buf[1] = 'x';
        buf[2] = hex[u >> 4];
        buf[3] = hex[u & 15];
        buf[4] = 0;
        return fail(std::string("unexpected byte ") + buf);
    }
    return fail(std::string("unexpected character '") + c + "'");
}

std::optional<Token> RcLexer::numberToken(Token t) {
    std::size_t start = pos_;
    std::uint64_t value = 0;
    // Only 0x starts another base; a plain leading zero does not, so 010 is 10.
    if (text_[pos_] == '0' && pos_ + 1 < text_.size() && (text_[pos_ + 1] == 'x' || text_[pos_ + 1] == 'X')) {
        pos_ += 2;
        if (pos_ >= text_.size() || hexValue(text_[pos_]) < 0) return fail("hexadecimal number without digits");
        while (pos_ < text_.size() && hexValue(text_[pos_]) >= 0) {
            value = value * 16 + static_cast<unsigned>(hexValue(text_[pos_++]));
            // Checked after each digit, so the 64-bit value is cut off long before it could wrap.
            if (value > 0xFFFFFFFFu) return fail("number too big");
        }
    } else {
        while (pos_ < text_.size() && isDigit(text_[pos_])) {
            value = value * 10 + static_cast<unsigned>(text_[pos_++] - '0');
            if (value > 0xFFFFFFFFu) return fail("number too big");
        }
    }
    // C-style suffixes: 0x80000000L, 10U.
    while (pos_ < text_.size() && (text_[pos_] == 'L' || text_[pos_] == 'l' || text_[pos_] == 'U' ||
                                  text_[pos_] == 'u')) {
        ++pos_;
    }
    // A number must not run into a name: 12ab fails with "12a", the text up to the first wrong
    // character.
    if (pos_ < text_.size() && isNameChar(text_[pos_])) {
        return fail("malformed number \"" + std::string(text_.substr(start, pos_ + 1 - start)) + "\"");
    }
    t.kind = Token::Kind::Number;
    t.number = static_cast<std::uint32_t>(value);
    t.text = std::string(text_.substr(start, pos_ - start));
    return t;
}

// Backslashes are ordinary characters here; the doubled quote is the only escape.
std::optional<Token> RcLexer::stringToken(Token t) {
    ++pos_;  // the opening quote
    t.kind = Token::Kind::String;
    for (;;) {
        if (pos_ >= text_.size() || text_[pos_] == '\n' || text_[pos_] == '\r') {
            return fail("string not closed on its line");
        }
        char s = text_[pos_++];
        if (s == '"') {
            // A second quote right after the first stands for a quote in the text: "a""b" gives
            // a"b.
            if (pos_ < text_.size() && text_[pos_] == '"') {
                t.text.push_back('"');
                ++pos_;
                continue;
            }
            return t;
        }
        t.text.push_back(s);
    }
}

}  // namespace plat::res
