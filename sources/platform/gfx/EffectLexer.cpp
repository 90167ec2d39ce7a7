/** @file EffectLexer.cpp Tokens of effect files. */
#include "platform/gfx/EffectLexer.h"

namespace gfx {

// Splits effect text into names, numbers, strings and single-character punctuation, skipping white
// space and comments while counting lines. next() hands out a token; peek() keeps one in peek_ for
// next() to return first, and pos_ then already stands past it. Unclosed strings and comments set
// broken_ but do not stop the reading.
EffectLexer::EffectLexer(std::string_view text, std::string name, size_t start)
    : text_(text), name_(std::move(name)), pos_(start < text.size() ? start : text.size())
{
    // Lines before the start offset are counted, so token lines refer to the whole text.
    for (size_t i = 0; i < pos_; ++i)
        if (text_[i] == '\n') ++line_;
}

void EffectLexer::skipSpace()
{
    while (pos_ < text_.size()) {
        char c = text_[pos_];
        if (c == '\n') { ++line_; ++pos_; continue; }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v' || c == '\0') { ++pos_; continue; }
        if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
            while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            continue;
        }
        if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '*') {
            // Both characters are passed at once, so the opening star cannot also serve as the
            // closing one when a slash follows.
            pos_ += 2;
            bool closed = false;
            while (pos_ < text_.size()) {
                if (text_[pos_] == '*' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
                    pos_ += 2;
                    closed = true;
                    break;
                }
                if (text_[pos_] == '\n') ++line_;
                ++pos_;
            }
            if (!closed) broken_ = true;
            continue;
        }
        break;
    }
}

static bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
static bool isDigit(char c) { return c >= '0' && c <= '9'; }

EffectLexer::Token EffectLexer::next()
{
    if (hasPeek_) {
        hasPeek_ = false;
        return std::move(peek_);
    }
    skipSpace();
    Token t;
    t.line = line_;
    t.begin = pos_;
    if (pos_ >= text_.size()) {
        t.end = pos_;
        return t;
    }
    char c = text_[pos_];
    if (isNameStart(c)) {
        size_t s = pos_;
        while (pos_ < text_.size() && (isNameStart(text_[pos_]) || isDigit(text_[pos_]))) ++pos_;
        t.kind = Kind::Name;
        t.text.assign(text_.substr(s, pos_ - s));
    } else if (isDigit(c) || (c == '.' && pos_ + 1 < text_.size() && isDigit(text_[pos_ + 1]))) {
        // 1.5e-3 is one token: the first loop takes 1.5, the second takes e, the minus because e
        // precedes it, then 3. In 2-1 the minus follows a digit, so the token ends at 2.
        size_t s = pos_;
        while (pos_ < text_.size() && (isDigit(text_[pos_]) || text_[pos_] == '.')) ++pos_;
        // Exponents and suffixes (1e-3, 0.5f, 0x1F) stay part of the number.
        while (pos_ < text_.size() && (isNameStart(text_[pos_]) || isDigit(text_[pos_]) ||
                                       ((text_[pos_] == '-' || text_[pos_] == '+') &&
                                        (text_[pos_ - 1] == 'e' || text_[pos_ - 1] == 'E'))))
            ++pos_;
        t.kind = Kind::Number;
        t.text.assign(text_.substr(s, pos_ - s));
    } else if (c == '"') {
        ++pos_;
        // The token's begin and end cover the quotes, its text does not. A line break ends an
        // unclosed string and is left for skipSpace to count.
        size_t s = pos_;
        while (pos_ < text_.size() && text_[pos_] != '"' && text_[pos_] != '\n') ++pos_;
        t.kind = Kind::String;
        t.text.assign(text_.substr(s, pos_ - s));
        if (pos_ < text_.size() && text_[pos_] == '"') ++pos_;
        else broken_ = true;
    } else {
        ++pos_;
        t.kind = Kind::Punct;
        t.text.assign(1, c);
    }
    t.end = pos_;
    return t;
}

const EffectLexer::Token& EffectLexer::peek()
{
    if (!hasPeek_) {
        peek_ = next();
        hasPeek_ = true;
    }
    return peek_;
}

bool EffectLexer::expect(std::string_view text)
{
    Token t = next();
    // The token is used up even on a mismatch. Strings never match, so a quoted brace does not
    // pass for a real one.
    return t.kind != Kind::End && t.kind != Kind::String && t.text == text;
}

std::string_view EffectLexer::restOfLine()
{
    hasPeek_ = false;
    size_t s = pos_;
    while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
    return text_.substr(s, pos_ - s);
}

bool EffectLexer::skipBracedSection()
{
    // The opening brace must already be taken. For a { b } } depth goes 1, 2, 1, 0, and reading
    // stops just after the last brace. Braces in strings and comments do not count.
    int depth = 1;
    while (depth > 0) {
        Token t = next();
        if (t.kind == Kind::End) return false;
        if (t.kind != Kind::Punct) continue;
        if (t.text == "{") ++depth;
        else if (t.text == "}") --depth;
    }
    return true;
}

} // namespace gfx
