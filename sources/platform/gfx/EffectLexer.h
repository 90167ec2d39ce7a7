/** @file EffectLexer.h Tokens of effect files: names, numbers, quoted strings and punctuation. */
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gfx {

/**
 * Cuts effect text into tokens, skipping blanks and C and C++ comments.
 *
 * The lexer does not own the text; the caller keeps it alive. Every token
 * knows its line, so parsers can name the line of a fault, and the offset
 * just past it, so a parser can hand the rest of the text to another reader.
 */
class EffectLexer {
public:
    enum class Kind { End, Name, Number, String, Punct };

    struct Token {
        Kind kind = Kind::End;
        std::string text;          ///< the token's text; strings without their quotes
        int line = 0;              ///< 1-based line of the token's first character
        size_t begin = 0;          ///< offset of the token's first character
        size_t end = 0;            ///< offset just past the token
    };

    EffectLexer(std::string_view text, std::string name, size_t start = 0);

    /** The next token; Kind::End at the end of the text. */
    Token next();
    /** The next token without consuming it. */
    const Token& peek();

    /** Reads the next token and answers whether it is exactly `text`. */
    bool expect(std::string_view text);

    /** The raw rest of the current line (after the last token read); the lexer moves to the next line. */
    std::string_view restOfLine();

    /** Skips a balanced braced section; the opening brace must already have been read. */
    bool skipBracedSection();

    const std::string& name() const { return name_; }
    size_t offset() const { return pos_; }
    int line() const { return line_; }
    std::string_view text() const { return text_; }
    /** True when the text held a comment that never ended or a string without its closing quote. */
    bool broken() const { return broken_; }

private:
    void skipSpace();

    std::string_view text_;
    std::string name_;
    size_t pos_ = 0;
    int line_ = 1;
    bool hasPeek_ = false;
    bool broken_ = false;
    Token peek_;
};

} // namespace gfx
