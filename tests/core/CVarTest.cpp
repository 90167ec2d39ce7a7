/** @file CVarTest.cpp Registry order, value parsing, configuration text and loading. */
#include "core/config/CVar.h"

#include "core/config/Lexer.h"
#include "platform/Files.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Shared by the tests that attach countCall, so each of them sets it to 0 first. Registered
// variables also outlive a test, which is why every test here uses its own name prefix, and those
// that write configuration text use their own flag bits.
int g_calls = 0;
void countCall(CVar*) { ++g_calls; }

// The length is passed along with the pointer, so the text may hold zero bytes, as the binary case
// below does.
int load(const std::string& text, const char* name = "test.cfg")
{
    return CVar_LoadText(text.data(), text.size(), name);
}

} // namespace

TEST(CVar, IndexKeepsByteOrderAndLookupIsCaseSensitive)
{
    // Registered as b, a, c, so the order a, b, c checked below can only come from sorting by
    // name.
    CVar* b = CVar_Register("zidx_b", CVAR_INT, "2", 0, "");
    CVar* a = CVar_Register("zidx_a", CVAR_INT, "1", 0, "");
    CVar* c = CVar_Register("zidx_c", CVAR_INT, "3", 0, "");
    // With several matches the first in name order is returned, not the first registered.
    EXPECT_EQ(CVar_FindByPrefix("zidx_"), a);
    EXPECT_EQ(CVar_Find("zidx_b"), b);
    EXPECT_EQ(CVar_Find("ZIDX_A"), nullptr);
    EXPECT_EQ(CVar_FindByPrefix("zidx_x"), nullptr);
    // Other variables may come before this group, so the position of a is searched for instead of
    // assumed.
    int i = 0;
    while (CVar_At(i) != a) ++i;
    EXPECT_EQ(CVar_At(i + 1), b);
    EXPECT_EQ(CVar_At(i + 2), c);
    // Strictly less for every pair of neighbours also means that no name occurs twice.
    for (int k = 0; k + 1 < CVar_Count(); ++k) EXPECT_LT(std::strcmp(CVar_At(k)->name, CVar_At(k + 1)->name), 0);

    // A second registration returns the first record and keeps its value.
    a->setInt(10);
    // The default "1" passed again does not reset the 10 set before.
    EXPECT_EQ(CVar_Register("zidx_a", CVAR_INT, "1", 0, ""), a);
    EXPECT_EQ(a->getInt(), 10);
}

TEST(CVar, SetFromTextByType)
{
    CVar* flag = CVar_Register("zset_bool", CVAR_BOOL, "0", 0, "");
    for (const char* yes : {"1", "YES", "yes", "Yeah", "yep", "TRUE"}) {
        // Cleared before each word, so a true left by the word before cannot hide a failure.
        flag->setFromText("0");
        flag->setFromText(yes);
        EXPECT_TRUE(flag->getBool()) << yes;
    }
    // Any of these clears the flag instead of leaving it alone, the empty text included. The word
    // has to match as a whole, so "true1" is not true, and "2" is not either.
    for (const char* no : {"on", "0", "no", "", "2", "true1"}) {
        flag->setFromText("1");
        flag->setFromText(no);
        EXPECT_FALSE(flag->getBool()) << no;
    }

    CVar* n = CVar_Register("zset_int", CVAR_INT, "7", 0, "");
    n->setFromText("abc");
    EXPECT_EQ(n->getInt(), 7);  // no number: unchanged
    n->setFromText("  -12abc");
    // Leading blanks are skipped and reading stops at the first character that is not part of the
    // number.
    EXPECT_EQ(n->getInt(), -12);
    n->setFromText("99999999999");
    EXPECT_EQ(n->getInt(), -12);  // out of range: unchanged

    CVar* f = CVar_Register("zset_float", CVAR_FLOAT, "0.2", 0, "");
    f->setFromText("x");
    EXPECT_FLOAT_EQ(f->getFloat(), 0.2f);
    f->setFromText("+1.5");
    EXPECT_FLOAT_EQ(f->getFloat(), 1.5f);

    CVar* v = CVar_Register("zset_vec", CVAR_VEC3, "1 2 3", 0, "");
    v->setFromText("4 5 x");
    // The x stops the parse at the third component, so z keeps its 3 while the first two become 4
    // and 5. Values are written with three decimals.
    EXPECT_EQ(v->getValueText(), "4.000 5.000 3.000");  // numbers before the failure are kept
}

TEST(CVar, CallbacksAttachDetachAndCallNow)
{
    CVar* v = CVar_Register("zcb_int", CVAR_INT, "1", 0, "");
    g_calls = 0;
    // The second argument asks for one call at once, which makes the count 1 before any value has
    // changed.
    v->setCallback(countCall, true);
    EXPECT_EQ(g_calls, 1);
    v->setFromText("5");
    v->setInt(6);
    // Setting a string on an integer variable still counts as a call: with the two sets before it
    // and the first call, the total is 4.
    v->setString("x");
    EXPECT_EQ(g_calls, 4);
    // Detaching together with a request for an immediate call must not call through the null
    // pointer.
    v->setCallback(nullptr, true);
    v->setInt(7);
    EXPECT_EQ(g_calls, 4);
    EXPECT_EQ(v->callback, nullptr);
}

TEST(CVar, ConfigurationTextHasItsExactForm)
{
    // The flag bits choose what is written: zw_v4 has both 1024 and 2048 and so appears in both
    // texts, while zw_int appears only in the second. Values are written in normal form, so "yes"
    // becomes true and "0.2" becomes 0.200. An empty description still leaves "// " with its blank
    // at the end of the line.
    CVar_Register("zw_float", CVAR_FLOAT, "0.2", 1024, "a float");
    CVar_Register("zw_bool", CVAR_BOOL, "yes", 1024, "");
    CVar_Register("zw_str", CVAR_STRING, "some text", 1024, "a string");
    CVar_Register("zw_v3", CVAR_VEC3, "1 2.5 -3", 1024, "v");
    CVar_Register("zw_v4", CVAR_VEC4, "1 2 3 4", 1024 | 2048, "w");
    CVar_Register("zw_int", CVAR_INT, "-4", 2048, "other group");
    EXPECT_EQ(CVar_WriteConfigText(1024),
              "zw_bool\ttrue\t\t// \n"
              "zw_float\t0.200\t\t// a float\n"
              "zw_str\t\"some text\"\t\t// a string\n"
              "zw_v3\t1.000 2.500 -3.000\t\t// v\n"
              "zw_v4\t1.000 2.000 3.000 4.000\t\t// w\n");
    EXPECT_EQ(CVar_WriteConfigText(2048),
              "zw_int\t-4\t\t// other group\n"
              "zw_v4\t1.000 2.000 3.000 4.000\t\t// w\n");
}

TEST(CVar, ConfigurationTextRoundTrip)
{
    CVar* f = CVar_Register("zrt_float", CVAR_FLOAT, "1.25", 4096, "f");
    CVar* b = CVar_Register("zrt_bool", CVAR_BOOL, "true", 4096, "b");
    CVar* s = CVar_Register("zrt_str", CVAR_STRING, "Data\\maps\\one map.xml", 4096, "s");
    CVar* v = CVar_Register("zrt_vec", CVAR_VEC4, "0.5 -1 2 3", 4096, "v /* not a comment start */");
    CVar* i = CVar_Register("zrt_int", CVAR_INT, "-17", 4096, "i");
    std::string text = CVar_WriteConfigText(4096);
    // Every value is changed before loading, so one the loader skipped would stay different and
    // show up below.
    f->setFromText("9");
    b->setFromText("0");
    s->setFromText("changed");
    v->setFromText("0 0 0 0");
    i->setFromText("0");
    LogCapture log;
    load(text);
    EXPECT_EQ(log.total(), 0u) << log.text();
    EXPECT_FLOAT_EQ(f->getFloat(), 1.25f);
    EXPECT_TRUE(b->getBool());
    EXPECT_EQ(s->getString(), "Data\\maps\\one map.xml");
    EXPECT_EQ(i->getInt(), -17);
    // Writing again compares all five variables at once, including the vector, which has no check
    // of its own.
    EXPECT_EQ(CVar_WriteConfigText(4096), text);
}

TEST(CVar, LoadingSkipsUnknownNamesAndStopsAtGarbageWithAWarning)
{
    CVar* n = CVar_Register("zl_int", CVAR_INT, "0", 0, "");
    CVar* f = CVar_Register("zl_float", CVAR_FLOAT, "0", 0, "");
    CVar* v = CVar_Register("zl_vec", CVAR_VEC3, "0 0 0", 0, "");
    g_calls = 0;
    v->setCallback(countCall, false);
    // The cases show two kinds of trouble. An unknown name or a bad value costs only its own
    // entry, so the next line is still read. A number or punctuation where a name belongs, an
    // unclosed string or an unclosed comment ends the loading: after "12 zl_float 3" the later
    // "zl_float 4" is never reached and the value stays 0. What was read before stays set. The
    // binary case gives its length of 26 because a zero byte lies inside the text.
    const struct {
        const char* what;
        std::string text;
        int intValue;
        float floatValue;
        const char* warning;  ///< fragment of the one warning, or null for none
    } cases[] = {
        {"clean", "zl_int 5 // five\n/* block */ zl_float 2.5\n", 5, 2.5f, nullptr},
        {"unknown name", "unknown_var 1 2 3\nzl_int 6\n", 6, 0, "line 1: unknown variable \"unknown_var\""},
        {"number starts a line", "zl_int 7\n12 zl_float 3\nzl_float 4\n", 7, 0, "line 2: expected a variable name but found '12'"},
        {"stray punctuation", "zl_int 8\n= 3\n", 8, 0, "line 2: unknown punctuation ="},
        {"word for a number", "zl_int abc\nzl_float 1.5\n", 0, 1.5f, "line 1: \"zl_int\" expects a number but found 'abc'"},
        {"string cut by a newline", "zl_int 9\nzl_float \"1.5\n", 9, 0, "line 2: newline inside string"},
        {"string cut by the end", "zl_int 9\nzl_float \"1.5", 9, 0, "line 2: missing trailing quote"},
        {"unterminated comment", "zl_int 10\n/* open\n", 10, 0, "unterminated comment"},
        {"missing value", "zl_int\nzl_float 2\n", 0, 2.0f, "line 1: \"zl_int\" has no value"},
        {"exponent without a point", "zl_float 1e-05\n", 0, 1e-05f, nullptr},
        {"capital exponent with a sign", "zl_float 2E+2\n", 0, 200.0f, nullptr},
        {"exponent in an integer", "zl_int 1e3\n", 1000, 0, nullptr},
        {"integer past its range", "zl_int 99999999999\nzl_float 1\n", 0, 1.0f,
         "line 1: \"zl_int\" value 99999999999 is outside the integer range"},
        {"integer below its range", "zl_float 1\n\nzl_int -3e9\n", 0, 1.0f, "line 3: \"zl_int\" value -3e9 is outside"},
        {"binary garbage", std::string("zl_int 11\n\x01\x02\x7f\xff=\x00zl_float 9", 26), 11, 0, "unknown punctuation"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The variables keep their values between cases, so both go back to 0 before each text.
        n->setInt(0);
        f->setFromText("0");
        LogCapture log;
        // The result is 1 even for texts that cause a warning, so it does not tell a caller
        // whether everything was read.
        EXPECT_EQ(load(c.text, "my.cfg"), 1);
        EXPECT_EQ(n->getInt(), c.intValue);
        EXPECT_FLOAT_EQ(f->getFloat(), c.floatValue);
        if (c.warning) {
            EXPECT_EQ(log.count("WARNING"), 1u) << log.text();
            EXPECT_TRUE(log.contains(c.warning)) << log.text();
            EXPECT_TRUE(log.contains("\"my.cfg\"")) << log.text();
        } else {
            EXPECT_EQ(log.total(), 0u) << log.text();
        }
    }

    // Vectors are stored without their change callback; a short vector changes nothing.
    LogCapture log;
    load("zl_vec 1 2 3\n");
    EXPECT_EQ(v->getValueText(), "1.000 2.000 3.000");
    EXPECT_EQ(g_calls, 0);
    // Two numbers where three are needed leave the whole vector alone, unlike setFromText, which
    // keeps the numbers before the failure. The next line is still loaded.
    load("zl_vec 4 5\nzl_int 12\n");
    EXPECT_EQ(v->getValueText(), "1.000 2.000 3.000");
    EXPECT_EQ(n->getInt(), 12);
    EXPECT_TRUE(log.contains("\"zl_vec\" needs 3 numbers")) << log.text();
}

TEST(CVar, FilesLoadAndSave)
{
    CVar* s = CVar_Register("zf_str", CVAR_STRING, "a", 8192, "");
    // Only zf_str has the bit 8192 here, so the file holds exactly one line.
    ASSERT_TRUE(CVar_SaveFile("zf.cfg", 8192));
    std::string text;
    ASSERT_TRUE(plat::readFile("zf.cfg", text));
    EXPECT_EQ(text, "zf_str\t\"a\"\t\t// \n");
    s->setFromText("b");
    // The file is found although its name is given in capitals.
    EXPECT_EQ(CVar_LoadFile("ZF.CFG"), 1);
    EXPECT_EQ(s->getString(), "a");
    EXPECT_EQ(CVar_LoadFile("missing.cfg"), 0);

    LogCapture log;
    EXPECT_FALSE(CVar_SaveFile("no/such/folder/zf.cfg", 8192));
    EXPECT_EQ(log.count("ERROR"), 1u);
}
