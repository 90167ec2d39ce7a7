/** @file ScreenMessageTest.cpp Message areas: ageing by time, the line limit, blinking, alignment and the default areas. */
#include "app/shell/ScreenMessage.h"

#include <gtest/gtest.h>

namespace {

// Records what the areas draw; every character is 10 pixels wide, lines 20 high.
struct RecordingTextSink : ScreenTextSink {
    struct Drawn {
        float x, y;
        uint32_t colour;
        std::wstring text;
    };
    // Grows with each update that draws; a test that looks at a single later update has to clear
    // it first.
    std::vector<Drawn> drawn;
    bool fontThere = true;
    // Areas are placed by fractions of this size: 0.5 down the screen is pixel 300.
    void viewportSize(int& w, int& h) override { w = 800, h = 600; }
    bool hasFont(const std::string&) override { return fontThere; }
    int lineHeight(const std::string&) override { return 20; }
    // A fixed width makes alignment easy to work out: "abc" is 30 pixels wide.
    int textWidth(const std::string&, const std::wstring& text) override { return int(text.size()) * 10; }
    void drawText(const std::string&, float x, float y, uint32_t colour, const std::wstring& text) override
    {
        drawn.push_back({x, y, colour, text});
    }
    std::vector<std::wstring> texts() const
    {
        std::vector<std::wstring> out;
        for (const Drawn& d : drawn) out.push_back(d.text);
        return out;
    }
};

// An area without shadow, so each line is one draw.
ScreenMessage::MessageArea* plainArea(ScreenMessage& messages, const char* name)
{
    // The area belongs to messages, so the returned pointer is good only until that area is
    // removed. Its anchor, at 0 and 0.5, is pixel 0, 300.
    ScreenMessage::MessageArea* area = messages.addMessageArea(name, 0.0f, 0.5f);
    area->removeFlag(ScreenMessage::MessageArea::FLAG_SHADOW);
    return area;
}

} // namespace

TEST(ScreenMessage, TheLineLimitKeepsTheNewestLinesStackedUpwards)
{
    RecordingTextSink sink;
    ScreenMessage messages(&sink);
    plainArea(messages, "hints");
    for (int i = 1; i <= 7; ++i) messages.addMessage(std::to_string(i), "hints");
    // A step of zero seconds draws the lines without ageing them.
    messages.update(0.0f);
    // Drawing starts with the newest line at the anchor and goes up, so "7" comes first. Seven
    // were added and five are kept, so "1" and "2" are gone.
    EXPECT_EQ(sink.texts(), (std::vector<std::wstring>{L"7", L"6", L"5", L"4", L"3"}));
    EXPECT_FLOAT_EQ(sink.drawn[0].y, 300.0f);
    EXPECT_FLOAT_EQ(sink.drawn[1].y, 280.0f);  // the font's line height, one line up
    EXPECT_EQ(messages.findMessageArea("hints")->lines.size(), 5u);  // the two oldest went at once
}

TEST(ScreenMessage, LinesAgeByClockTimeNotByFrames)
{
    RecordingTextSink sink;
    ScreenMessage messages(&sink);
    plainArea(messages, "hints")->lifetime = 5.0f;
    messages.addMessage("hello", "hints");
    // Sixty frames a second for 4.9 s, then a reading past five seconds.
    double now = 100.0;
    // The first reading only sets the starting point; the 100 seconds on the clock do not count as
    // age.
    messages.updateAt(now);
    // 294 steps of 1/60 s make 4.9 s, which leaves about 0.1 s of the five. The reading 0.2 s
    // later goes past the end.
    for (int frame = 0; frame < 294; ++frame) messages.updateAt(now += 1.0 / 60.0);
    EXPECT_EQ(messages.findMessageArea("hints")->lines.size(), 1u);
    messages.updateAt(now + 0.2);
    EXPECT_TRUE(messages.findMessageArea("hints")->lines.empty());
}

TEST(ScreenMessage, AStallAgesByOneBoundedStepAndTheClockGoingBackAgesNothing)
{
    RecordingTextSink sink;
    ScreenMessage messages(&sink);
    plainArea(messages, "hints")->lifetime = 1.0f;
    messages.addMessage("line", "hints");
    messages.updateAt(10.0);
    // The clock jumps by 60 s against a lifetime of 1 s. Without the bound the line would be gone
    // before anyone had seen it.
    messages.updateAt(70.0);  // a minute of loading
    const float left = messages.findMessageArea("hints")->lines.front()->life;
    EXPECT_FLOAT_EQ(left, 1.0f - ScreenMessage::kMaxAgeingStep);
    // A difference of minus 65 s must not be added to the life left, or the line would stay far
    // too long.
    messages.updateAt(5.0);
    EXPECT_FLOAT_EQ(messages.findMessageArea("hints")->lines.front()->life, left);
}

TEST(ScreenMessage, LifetimeRules)
{
    RecordingTextSink sink;
    ScreenMessage messages(&sink);
    // Zero means no time limit: the line is still there after a step of 100 s.
    plainArea(messages, "forever")->lifetime = 0.0f;
    // A negative lifetime means one showing: the line is drawn in the next update and removed in
    // that same update.
    plainArea(messages, "once")->lifetime = -1.0f;
    messages.addMessage("stays", "forever");
    messages.addMessage("blink of an eye", "once");
    messages.update(100.0f);
    EXPECT_EQ(sink.texts(), (std::vector<std::wstring>{L"stays", L"blink of an eye"}));
    EXPECT_EQ(messages.findMessageArea("forever")->lines.size(), 1u);
    EXPECT_TRUE(messages.findMessageArea("once")->lines.empty());

    // Frozen (paused) lines are drawn but do not age; hidden ones are neither.
    plainArea(messages, "timed")->lifetime = 1.0f;
    messages.addMessage("wait", "timed");
    messages.addFlag(ScreenMessage::FLAG_FROZEN);
    messages.update(5.0f);
    EXPECT_EQ(messages.findMessageArea("timed")->lines.size(), 1u);
    messages.removeFlag(ScreenMessage::FLAG_FROZEN);
    // The freeze is lifted first, so being hidden is the only thing left that can keep the line
    // from ageing. Five seconds would otherwise end its one-second life.
    messages.removeFlag(ScreenMessage::FLAG_VISIBLE);
    sink.drawn.clear();
    messages.update(5.0f);
    EXPECT_TRUE(sink.drawn.empty());
    EXPECT_EQ(messages.findMessageArea("timed")->lines.size(), 1u);
}

TEST(ScreenMessage, RightAlignedShadowedAndClampedColours)
{
    RecordingTextSink sink;
    ScreenMessage messages(&sink);
    // The anchor 1, 1 is pixel 800, 600. With right alignment the text ends there, so its left
    // edge is 800 - 30 = 770.
    ScreenMessage::MessageArea* area = messages.addMessageArea("right", 1.0f, 1.0f);
    area->addFlag(ScreenMessage::MessageArea::FLAG_RIGHT_ALIGNED);
    area->shadowOffset = 2;
    // Red 2 is held at FF and blue -1 at 00, which gives 0xFFFF0000 with alpha in the top byte.
    // Unclamped, a channel could spill into its neighbours.
    area->setColour(Colour(2.0f, 0.0f, -1.0f, 1.0f));  // out-of-range channels stay in their byte
    messages.addMessage("abc", "right");
    messages.update(0.0f);
    // A new area has its shadow on, which is why plainArea() takes it off. The copies are drawn
    // first so that the line lies on top; the first is offset by 2 pixels both ways, to 772, 602,
    // in opaque black.
    ASSERT_EQ(sink.drawn.size(), 5u);  // four shadow copies, then the line
    EXPECT_FLOAT_EQ(sink.drawn[4].x, 770.0f);  // ends at the right edge
    EXPECT_FLOAT_EQ(sink.drawn[0].x, 772.0f);
    EXPECT_FLOAT_EQ(sink.drawn[0].y, 602.0f);
    EXPECT_EQ(sink.drawn[0].colour, 0xFF000000u);
    EXPECT_EQ(sink.drawn[4].colour, 0xFFFF0000u);
}

TEST(ScreenMessage, BlinkingStopsAfterItsCountOverAllLines)
{
    RecordingTextSink sink;
    ScreenMessage messages(&sink);
    ScreenMessage::MessageArea* area = plainArea(messages, "blink");
    area->lifetime = 0.0f;
    area->addFlag(ScreenMessage::MessageArea::FLAG_BLINKING);
    area->blinkPeriod = 0.5f;
    // Counts lines drawn in a visible phase, not phases: two lines use up two of the three in a
    // single update.
    area->blinkCount = 3;
    messages.addMessage("a", "blink");
    messages.addMessage("b", "blink");
    int updates = 0;
    // Each step equals the blink period, so each update switches between hidden and shown. The
    // bound of 100 ends the loop if the flag is never cleared.
    while (area->hasFlag(ScreenMessage::MessageArea::FLAG_BLINKING) && updates < 100) {
        messages.update(0.5f);
        ++updates;
    }
    // Update 1 hides both, update 2 shows "b" (1) and "a" (2), update 3 hides, update 4 shows "b" (3).
    EXPECT_EQ(updates, 4);
    EXPECT_EQ(area->blinkCount, -1);
}

TEST(ScreenMessage, DefaultAreasAndRemoval)
{
    RecordingTextSink sink;
    ScreenMessage messages(&sink);
    messages.setEngineDefaultArea(messages.addMessageArea("default", 0.0f, 0.7f));
    messages.addMessageArea("script", 0.5f, 0.5f);
    messages.setScriptDefaultArea(messages.findMessageArea("script"));
    // Without an area name the script default is used ahead of the engine default.
    messages.addMessage("to script");
    EXPECT_EQ(messages.findMessageArea("script")->lines.size(), 1u);

    // Removal also resets the default that pointed to the area. The next unnamed message then
    // falls back to the engine default instead of using a dangling pointer.
    messages.removeMessageArea("script");
    EXPECT_EQ(messages.getScriptDefaultArea(), nullptr);
    messages.addMessage("to engine");
    EXPECT_EQ(messages.findMessageArea("default")->lines.size(), 1u);
    messages.addMessage("nowhere", "missing");  // an unknown area: nothing happens

    messages.addMessageArea("other", 0.1f, 0.1f);
    // With false the engine default area survives while "other" is removed.
    messages.clear(false);
    ASSERT_EQ(messages.getAreas().size(), 1u);
    EXPECT_EQ(messages.getAreas()[0]->getName(), "default");

    messages.removeMessageArea("default");
    EXPECT_EQ(messages.getEngineDefaultArea(), nullptr);
    // Both defaults are null by now, so the message has to be dropped without creating an area.
    messages.addMessage("dropped");  // no area left to take it
    EXPECT_TRUE(messages.getAreas().empty());
}

TEST(ScreenMessage, WithoutTheFontLinesAgeButAreNeitherDrawnNorCounted)
{
    RecordingTextSink sink;
    sink.fontThere = false;
    ScreenMessage messages(&sink);
    plainArea(messages, "hints")->lifetime = 1.0f;
    messages.addMessage("x", "hints");
    messages.update(0.5f);
    EXPECT_TRUE(sink.drawn.empty());
    // Ageing does not depend on drawing: half of the one-second life is used up although nothing
    // was shown.
    EXPECT_FLOAT_EQ(messages.findMessageArea("hints")->lines.front()->life, 0.5f);
    // The area keeps its own 15, since the sink's 20 is taken over only when the font is there.
    EXPECT_EQ(messages.findMessageArea("hints")->lineHeight, 15);
}
