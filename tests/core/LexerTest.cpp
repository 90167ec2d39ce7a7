/** @file LexerTest.cpp Token table, comments, number forms and the lexer's error texts. */
#include "core/config/Lexer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs short texts through idLexer and checks the tokens, messages and warnings that come back.
// Most tests are tables of cases: a fresh lexer is built for each row, so an error flag or last
// message belongs to that row alone. tokensOf drains a lexer into Tok values, which compare by
// type, subtype and text, so a vector comparison checks a whole text at once. The later tests keep
// one lexer over several calls to show where reading resumes after a skip, an error or a refused
// token.
struct Tok {
    int type;
    int subtype;
    std::string text;
    bool operator==(const Tok& o) const { return type == o.type && subtype == o.subtype && text == o.text; }
};

// GoogleTest finds this operator through Tok's namespace and uses it when a vector comparison
// fails; without it the report would show raw bytes.
std::ostream& operator<<(std::ostream& out, const Tok& t)
{
    return out << "{" << t.type << "," << t.subtype << ",\"" << t.text << "\"}";
}

// ReadToken returns 0 at the end of the text and also on an error, so a text that fails half-way
// gives a shorter list here, not a failure of its own.
std::vector<Tok> tokensOf(const std::string& text, int flags = 0)
{
    idLexer lex(text.data(), int(text.size()), "test", flags);
    std::vector<Tok> out;
    LexToken t;
    while (lex.ReadToken(&t)) out.push_back({t.type, t.subtype, t.text});
    return out;
}

} // namespace

// The subtype means something different for each type: the length for names and strings ("name" is
// 4, an empty string 0), the id for punctuation ("{" is 8) and the kind for numbers. Rows that
// write the type as a plain number pin its value too.
TEST(Lexer, TokenTable)
{
    const struct {
        const char* text;
        std::vector<Tok> tokens;
    } cases[] = {
        {"name 12 -3.5 \"a b\" {",
         {{TT_NAME, 4, "name"}, {TT_NUMBER, TT_INTEGER, "12"}, {TT_NUMBER, TT_FLOAT, "-3.5"},
          {TT_STRING, 3, "a b"}, {TT_PUNCTUATION, 8, "{"}}},
        {"1.2.3", {{TT_NUMBER, 0, "1.2.3"}}},
        {"1e5", {{TT_NUMBER, TT_INTEGER, "1"}, {TT_NAME, 2, "e5"}}},
        {"1.5e-3 2.0E3", {{TT_NUMBER, TT_FLOAT, "1.5e-3"}, {TT_NUMBER, TT_FLOAT, "2.0"}, {TT_NAME, 2, "E3"}}},
        {"+4 .5", {{TT_NUMBER, TT_INTEGER, "+4"}, {TT_NUMBER, TT_FLOAT, ".5"}}},
        {"a\x80\xff" "b", {{TT_NAME, 1, "a"}, {TT_NAME, 1, "b"}}},  // bytes above 127 are blanks
        {".,;:?()[]\\}", {{3, 1, "."}, {3, 2, ","}, {3, 3, ";"}, {3, 4, ":"}, {3, 5, "?"}, {3, 6, "("},
                          {3, 7, ")"}, {3, 10, "["}, {3, 11, "]"}, {3, 12, "\\"}, {3, 9, "}"}}},
        {"x // comment\ny /* block\n */ z /*/ w", {{0, 1, "x"}, {0, 1, "y"}, {0, 1, "z"}, {0, 1, "w"}}},
        {"_under_1 \"\"", {{TT_NAME, 8, "_under_1"}, {TT_STRING, 0, ""}}},
        {"x /* never closed", {{TT_NAME, 1, "x"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tokensOf(c.text), c.tokens);
    }
    // The length 5 must be given, since a string built from the bare literal would itself stop at
    // the zero.
    EXPECT_EQ(tokensOf(std::string("ab\0cd", 5)), (std::vector<Tok>{{TT_NAME, 2, "ab"}}));  // a zero byte ends the text
    EXPECT_EQ(tokensOf("data/maps:x.xml", LEXFL_ALLOWPATHNAMES), (std::vector<Tok>{{TT_NAME, 15, "data/maps:x.xml"}}));
    // With this flag an exponent makes a number a float even without a dot. "7e 3" has no digit
    // after the e, so it falls apart into 7, e and 3.
    EXPECT_EQ(tokensOf("1e5 2E+2 -1e-05 1.5E3 7e 3", LEXFL_ALLOWEXPONENTS),
              (std::vector<Tok>{{TT_NUMBER, TT_FLOAT, "1e5"}, {TT_NUMBER, TT_FLOAT, "2E+2"},
                                {TT_NUMBER, TT_FLOAT, "-1e-05"}, {TT_NUMBER, TT_FLOAT, "1.5E3"},
                                {TT_NUMBER, TT_INTEGER, "7"}, {TT_NAME, 1, "e"}, {TT_NUMBER, TT_INTEGER, "3"}}));
}

TEST(Lexer, ErrorTexts)
{
    // Each text is read with one operation; the message it leaves must match exactly.
    enum Op { Read, ExpectString, ExpectName, ExpectInt, ExpectFloatNumber, ExpectBrace, Int, Float };
    const struct {
        const char* text;
        // The asked kind decides the message: "12" fails a name request on its type, whereas "1.5"
        // and "2" are numbers that fail on the subtype. Running out of text has messages of its
        // own.
        Op op;
        const char* message;
    } cases[] = {
        {"/", Read, "unknown punctuation /"},
        {"=", Read, "unknown punctuation ="},
        {"\"abc", Read, "missing trailing quote"},
        {"\"ab\ncd\"", Read, "newline inside string"},
        {"", ExpectString, "couldn't find expected 'x'"},
        {"y", ExpectString, "expected 'x' but found 'y'"},
        {"", ExpectName, "couldn't read expected token"},
        {"12", ExpectName, "expected a name but found '12'"},
        {"\"s\"", ExpectInt, "expected a number but found 's'"},
        {"1.5", ExpectInt, "expected integer but found '1.5'"},
        {"2", ExpectFloatNumber, "expected float but found '2'"},
        {"(", ExpectBrace, "expected '{' but found '('"},
        {"name", Int, "expected integer value, found 'name'"},
        {"", Int, "couldn't read expected integer"},
        {"name", Float, "expected float value, found 'name'"},
        {"", Float, "couldn't read expected floating point number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        idLexer lex(c.text, int(std::strlen(c.text)), "test");
        LexToken t;
        switch (c.op) {
        case Read: EXPECT_EQ(lex.ReadToken(&t), 0); break;
        case ExpectString: EXPECT_EQ(lex.ExpectTokenString("x"), 0); break;
        case ExpectName: EXPECT_EQ(lex.ExpectTokenType(TT_NAME, 0, &t), 0); break;
        case ExpectInt: EXPECT_EQ(lex.ExpectTokenType(TT_NUMBER, TT_INTEGER, &t), 0); break;
        case ExpectFloatNumber: EXPECT_EQ(lex.ExpectTokenType(TT_NUMBER, TT_FLOAT, &t), 0); break;
        // 8 is the id of "{" in the default table; the message shows the text that belongs to the
        // id.
        case ExpectBrace: EXPECT_EQ(lex.ExpectTokenType(TT_PUNCTUATION, 8, &t), 0); break;
        case Int: EXPECT_EQ(lex.ParseInt(), 0); break;
        case Float: EXPECT_EQ(lex.ParseFloat(), 0.0f); break;
        }
        // ParseInt and ParseFloat return 0 on failure, which a valid number could give too, so the
        // flag is what tells the two apart.
        EXPECT_TRUE(lex.HadError());
        EXPECT_EQ(lex.GetLastMessage(), c.message);
    }

    idLexer lex("(", 1, "test");
    LexToken t;
    // No punctuation has the id 99, so the message carries a fixed placeholder where the expected
    // text would stand.
    EXPECT_EQ(lex.ExpectTokenType(TT_PUNCTUATION, 99, &t), 0);
    EXPECT_EQ(lex.GetLastMessage(), "expected 'unkown punctuation' but found '('");
    // A lexer that already holds a text refuses a second one.
    EXPECT_EQ(lex.LoadMemory("x", 1, "again"), 0);
    EXPECT_EQ(lex.GetLastMessage(), "idLexer::LoadMemory: another script already loaded");
    idLexer empty;
    EXPECT_EQ(empty.ReadToken(&t), 0);
    EXPECT_EQ(empty.GetLastMessage(), "idLexer::ReadToken: no file loaded");
}

TEST(Lexer, ParsersReturnValuesAndFlagErrors)
{
    const char text[] = "2.7 -12 4.25 7";
    idLexer lex(text, int(sizeof text - 1), "test");
    EXPECT_EQ(lex.ParseInt(), 2);  // a float is an error, but its truncated value comes back
    EXPECT_TRUE(lex.HadError());
    EXPECT_EQ(lex.ParseInt(), -12);
    EXPECT_FLOAT_EQ(lex.ParseFloat(), 4.25f);
    // ParseFloat takes the integer token 7 without complaint, unlike ExpectTokenType with
    // TT_FLOAT, which refuses "2".
    EXPECT_FLOAT_EQ(lex.ParseFloat(), 7.0f);

    LexToken t;
    // 17 is the exact length: 11 digits, a blank and the 5 characters of "1.2.3".
    idLexer big("99999999999 1.2.3", 17, "test");
    big.ReadToken(&t);
    t.computeNumber();
    EXPECT_EQ(t.intvalue, 2147483647);  // held in range rather than wrapped
    big.ReadToken(&t);
    t.computeNumber();
    // "1.2.3" came with subtype 0, so after the conversion the mark for computed values stands
    // alone, with a value of 0.
    EXPECT_EQ(t.subtype, TT_VALUESVALID);
    EXPECT_EQ(t.intvalue, 0);
}

TEST(Lexer, CommentWarnings)
{
    const struct {
        const char* text;
        const char* warning;
    } cases[] = {
        {"/* a /* b */ x", "nested comment"},
        {"x /* open", "unterminated comment"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        idLexer lex(c.text, int(std::strlen(c.text)), "test");
        LexToken t;
        // Comments are noticed while looking for the next token, so the text must be read to its
        // end: the open comment in the second row comes after x.
        while (lex.ReadToken(&t)) {
        }
        EXPECT_FALSE(lex.HadError());
        // The first row opens twice and closes once. A single warning means that one close ends
        // the whole comment; counting depth would leave it unterminated as well.
        EXPECT_EQ(lex.WarningCount(), 1);
        EXPECT_EQ(lex.GetLastMessage(), c.warning);
    }
}

TEST(Lexer, SkippingLinesAndBracedSections)
{
    const char text[] = "x y\nz { a { b } c } d";
    idLexer lex(text, int(sizeof text - 1), "test");
    LexToken t;
    ASSERT_TRUE(lex.ReadToken(&t));
    EXPECT_EQ(lex.SkipRestOfLine(), 1);
    ASSERT_TRUE(lex.ReadToken(&t));
    EXPECT_EQ(t.text, "z");
    EXPECT_EQ(lex.GetLineNum(), 2);
    // The last token read was z, so the skip takes the opening brace itself. Depth runs 1, 2, 1, 0
    // over "{ a { b } c }", which leaves d as the next token.
    EXPECT_EQ(lex.SkipBracedSection(), 1);
    ASSERT_TRUE(lex.ReadToken(&t));
    EXPECT_EQ(t.text, "d");
    EXPECT_EQ(lex.SkipRestOfLine(), 0);  // the text ends first

    const char open[] = "{ a { b }";
    idLexer unclosed(open, int(sizeof open - 1), "test");
    // One brace is still open when the text ends, which gives 0.
    EXPECT_EQ(unclosed.SkipBracedSection(), 0);
}

TEST(Lexer, OverlongTokensAreRefused)
{
    std::string name(300, 'n');
    std::string str = "\"" + std::string(600, 's') + "\" after";
    idLexer a(name.data(), int(name.size()), "test");
    LexToken t;
    EXPECT_EQ(a.ReadToken(&t), 0);
    EXPECT_EQ(a.GetLastMessage(), "name longer than 255 characters");
    idLexer b(str.data(), int(str.size()), "test");
    EXPECT_EQ(b.ReadToken(&t), 0);
    EXPECT_EQ(b.GetLastMessage(), "string longer than 511 characters");
    // The refused string was consumed up to its closing quote; otherwise the next token would
    // start among the s characters.
    ASSERT_TRUE(b.ReadToken(&t));  // reading goes on after the refused token
    EXPECT_EQ(t.text, "after");
}

TEST(Lexer, CustomPunctuationTakesTheLongestMatch)
{
    // The null entry ends the table. "=" stands before "==" on purpose: taking the first match
    // would split "==" in two, and would leave ">" without an entry.
    static const punctuation_t table[] = {{"=", 1}, {"==", 2}, {"=>", 3}, {nullptr, 0}};
    const char text[] = "== = =>";
    idLexer lex;
    // The lexer starts empty so that the table is in place before the text is loaded.
    lex.SetPunctuations(table);
    lex.LoadMemory(text, int(sizeof text - 1), "test");
    LexToken t;
    std::vector<int> ids;
    while (lex.ReadToken(&t)) ids.push_back(t.subtype);
    EXPECT_EQ(ids, (std::vector<int>{2, 1, 3}));
}
