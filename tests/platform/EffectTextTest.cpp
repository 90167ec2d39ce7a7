/** @file EffectTextTest.cpp Conditionals of the effect preprocessor: which branch an #if expression picks. */
#include <gtest/gtest.h>

#include "platform/gfx/EffectText.h"

namespace {

// The branch "#if <expression>" keeps: "yes", "no", or "" when preprocessing failed.
std::string branch(const std::string& expression)
{
    gfx::PreprocessedText out;
    std::string errors;
    std::string text = "#if " + expression + "\nyes\n#else\nno\n#endif\n";
    if (!gfx::preprocessEffect(text, "If.fx", {{"BIG", "9223372036854775807"}}, nullptr, out, errors)) return "";
    if (out.text.find("yes") != std::string::npos) return "yes";
    return out.text.find("no") != std::string::npos ? "no" : "?";
}

}  // namespace

TEST(EffectText, IfExpressionsWrapInsteadOfOverflowing)
{
    const struct { const char* expression; const char* kept; } cases[] = {
        {"2 * 3 + 1 == 7 && !(4 % 3 - 1)", "yes"},
        {"BIG + 1 < 0", "yes"},                              // wraps to the most negative value
        {"-BIG - 1 - 1 == BIG", "yes"},
        {"3037000500 * 3037000500 < 0", "yes"},
        {"BIG * BIG == 1", "yes"},
        {"(-BIG - 1) / -1 == -BIG - 1", "yes"},              // the quotient that does not fit
        {"(-BIG - 1) % -1 == 0", "yes"},
        {"-(-BIG - 1) < 0", "yes"},
        {"1 / 0", ""},                                       // refused, not a crash
        {"5 % (2 - 2)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(branch(c.expression), c.kept);
    }
}
