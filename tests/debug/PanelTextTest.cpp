// The panels' text writer against a standard stream with its defaults: every kind of value a panel writes comes out the same.
#include "debug/panels/PanelText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>

namespace {

enum Plain { kZero, kSeven = 7 };

/// The value written both ways.
template <class V>
void expectWrittenAsAStreamWritesIt(const V& value)
{
    std::ostringstream stream;
    stream << value;
    debugvis::PanelText text;
    text << value;
    EXPECT_EQ(text.str(), stream.str());
}

}  // namespace

TEST(PanelText, WritesEveryKindOfValueAsAStandardStreamDoes)
{
    for (int v : {0, 1, -1, 42, -123, 2147483647, -2147483647 - 1}) expectWrittenAsAStreamWritesIt(v);
    for (unsigned v : {0u, 7u, 4294967295u}) expectWrittenAsAStreamWritesIt(v);
    for (uint16_t v : {uint16_t(0), uint16_t(65535)}) expectWrittenAsAStreamWritesIt(v);
    for (int16_t v : {int16_t(-32768), int16_t(12)}) expectWrittenAsAStreamWritesIt(v);
    expectWrittenAsAStreamWritesIt(size_t(18446744073709551615ull));
    expectWrittenAsAStreamWritesIt(int64_t(-9000000000ll));
    for (float v : {0.0f, -0.0f, 1.0f, -1.5f, 0.08f, 100.0f, 8.0f, 22.5f, -3.8147e-06f, 123456.7f, 1234567.0f, 1e-5f, 3.14159265f,
                    1e38f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()})
        expectWrittenAsAStreamWritesIt(v);
    for (double v : {0.1, 2.0 / 3.0, 1e100, -123.456789}) expectWrittenAsAStreamWritesIt(v);
    expectWrittenAsAStreamWritesIt(true);
    expectWrittenAsAStreamWritesIt(false);
    expectWrittenAsAStreamWritesIt('l');
    expectWrittenAsAStreamWritesIt(kSeven);
    expectWrittenAsAStreamWritesIt("ID: ");
    expectWrittenAsAStreamWritesIt(std::string("rifleman_allies"));
    expectWrittenAsAStreamWritesIt(Vector3(-3.9939f, 22.5f, 1234.56f));

    // A line as the panels write it, and the writer emptied for the next one.
    debugvis::PanelText text;
    text << "d:" << 100.0f << ", " << 100.0f * 0.08f << " m";
    EXPECT_EQ(text.str(), "d:100, 8 m");
    text.clear();
    text << "rs.p.: " << false << " fr.p.:" << true;
    EXPECT_EQ(text.str(), "rs.p.: 0 fr.p.:1");
}
