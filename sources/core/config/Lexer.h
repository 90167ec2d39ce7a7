/** @file Lexer.h Tokens of small text formats: names, numbers, quoted strings, punctuation. */
#pragma once

#include <string>

/** Token kinds. */
enum { TT_NAME = 0, TT_NUMBER = 1, TT_STRING = 2, TT_PUNCTUATION = 3 };
/** Number sub-kind flags. */
enum { TT_INTEGER = 1, TT_FLOAT = 2, TT_VALUESVALID = 4 };
/** Lexer flags. */
/// LEXFL_ALLOWEXPONENTS: a number may carry an exponent ("e" or "E", optional sign,
/// digits) with or without a decimal point, and is then a float: "1e3" is one number.
enum { LEXFL_NOERRORS = 1, LEXFL_NOWARNINGS = 2, LEXFL_ALLOWPATHNAMES = 16, LEXFL_ALLOWEXPONENTS = 32 };

/** One entry of a punctuation table; a table ends with an entry whose text is null. */
struct punctuation_t {
    const char* p;  ///< the punctuation's text
    int n;          ///< its id
};

/** One token. */
struct LexToken {
    std::string text;     ///< a string's text comes without its quotes
    int type = 0;         ///< TT_NAME, TT_NUMBER, TT_STRING or TT_PUNCTUATION
    int subtype = 0;      ///< number flags, the punctuation id, or the length of names and strings
    int intvalue = 0;
    float floatvalue = 0.0f;

    /** Fills intvalue and floatvalue of a number and sets TT_VALUESVALID; independent of the locale. */
    void computeNumber();
};

/**
 * Splits a text in memory into tokens, skipping blanks, line comments and block comments.
 *
 * Reads forward only; the last token can be put back. Failures come back as 0
 * results and a sticky error flag; the text of the latest message is kept for
 * callers that report it (the lexer itself never writes to the log).
 * Does not own the text: it must outlive the lexer's use of it.
 */
class idLexer {
public:
    static constexpr int kMaxNameLength = 255;    ///< names and numbers
    static constexpr int kMaxStringLength = 511;  ///< quoted strings

    idLexer();
    idLexer(const char* text, int length, const char* name, int flags = 0);
    ~idLexer();
    idLexer(const idLexer&) = delete;
    idLexer& operator=(const idLexer&) = delete;

    /** 1, or 0 with "idLexer::LoadMemory: another script already loaded". */
    int LoadMemory(const char* text, int length, const char* name);
    void FreeSource();
    bool IsLoaded() const { return m_loaded; }

    /** 1 when a token was read; 0 at the end of the text or on an error. */
    int ReadToken(LexToken* token);
    /** Puts the last token read back: position and line return to where its read began. */
    void UnreadToken();
    int ExpectTokenString(const char* text);
    int ExpectTokenType(int type, int subtype, LexToken* token);
    int ParseInt();
    float ParseFloat();
    int SkipBracedSection();
    int SkipRestOfLine();
    void SetPunctuations(const punctuation_t* table);

    void SetFlags(int flags) { m_flags = flags; }
    int GetFlags() const { return m_flags; }
    int GetLineNum() const { return m_line; }
    const std::string& GetFileName() const { return m_name; }
    /** True while the read position is before the end of the text. */
    bool HasMoreText() const { return m_loaded && m_pos < m_end; }
    bool HadError() const { return m_hadError; }
    /** Warnings raised so far (also those not formatted because of LEXFL_NOWARNINGS). */
    int WarningCount() const { return m_warnings; }
    /** The latest error or warning text (empty when none was formatted). */
    const std::string& GetLastMessage() const { return m_lastMessage; }

    void Error(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Warning(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    int SkipWhiteSpace();
    int ReadNumber(LexToken* token);
    int ReadString(LexToken* token);
    int ReadName(LexToken* token);
    int ReadPunctuation(LexToken* token);
    int ReadNumberToken(LexToken* token, const char* missing, const char* notNumber);
    const char* PunctuationText(int id) const;
    void BuildIndexes();

    std::string m_name;
    bool m_loaded = false;
    const char* m_begin = nullptr;
    const char* m_pos = nullptr;
    const char* m_end = nullptr;
    int m_length = 0;
    int m_line = 1;
    const char* m_lastPos = nullptr;
    int m_lastLine = 1;
    int m_lastEndLine = 1;  ///< line where the previous token ended (for SkipRestOfLine)
    int m_endLineBefore = 1;  ///< m_lastEndLine before the last read, restored by UnreadToken
    int m_tokenLine = 1;    ///< line where the last token started
    int m_flags = 0;
    const punctuation_t* m_punctuations = nullptr;
    int* m_firstIndex = nullptr;  ///< 256 entries
    int* m_nextIndex = nullptr;   ///< one per table entry
    bool m_ownIndexes = false;
    bool m_hadError = false;
    int m_warnings = 0;
    std::string m_lastMessage;
};
