// The profession hint: the HUD's shared hint panel filled with a profession's description record.
#include "../../gui/game/GameSupport.h"
#include "StrategicLevel/control/SLHintHelpers.h"
#include "core/text/StringTable.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "gui/hypertext/HyperTextWidgets.h"

#include <filesystem>

using namespace guitest;

namespace {

/// The hint panel as the HUD holds it, and the game's own texts.
class ProfessionHint : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        panel = root<PanelGuiElement>("Panel", "sl_hyper_text_hint_panel", 0, 0, 302, 302);
        text = root<HyperTextGuiElement>("HyperTextPanel", "sl_hyper_text_hint_ht", 1, 1, 300, 300);
        const std::filesystem::path here = std::filesystem::current_path();
        std::filesystem::current_path(TARNVALE_SOURCE_DIR);
        loadGlobalStringTables();
        std::filesystem::current_path(here);
    }
    /// The texts of the hint with "|" for each line break, and the colour of each text run.
    std::wstring texts(std::vector<uint32_t>* colours = nullptr) const
    {
        std::wstring all;
        for (const ht_elem::HTBaseWidget* w : text->getWidgets()) {
            if (const auto* t = dynamic_cast<const ht_elem::HTTextWidget*>(w)) {
                all += t->text;
                if (colours) colours->push_back(t->colour);
            }
            if (dynamic_cast<const ht_elem::HTCarretReturnWidget*>(w)) all += L"|";
        }
        return all;
    }

    PanelGuiElement* panel = nullptr;
    HyperTextGuiElement* text = nullptr;
};

}  // namespace

TEST_F(ProfessionHint, TheTitleAndTheBodyOfTheDescriptionFillTheSharedPanelSizedToThem)
{
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(BuildProfessionHint(""), nullptr);
    EXPECT_TRUE(text->getWidgets().empty());

    ASSERT_EQ(BuildProfessionHint("Spy"), panel);
    std::vector<uint32_t> colours;
    std::wstring body = GetRecordText("IDS_ProfessionDesc_Spy");
    ASSERT_FALSE(body.empty());
    if (body.back() == L'\n') body.pop_back();  // the record's last line break is no line of the hint
    EXPECT_EQ(texts(&colours), GetRecordTitle("IDS_ProfessionDesc_Spy") + L"|" + body);
    ASSERT_GE(colours.size(), 2u);
    EXPECT_EQ(colours.front(), 0xFF008080u);  // the title in teal
    EXPECT_EQ(colours.back(), 0xFF808080u);   // the body in grey
    EXPECT_FLOAT_EQ(text->getWidth(), 400);
    EXPECT_FLOAT_EQ(panel->getWidth(), 402);
    EXPECT_FLOAT_EQ(text->getHeight(), text->contentHeight);
    EXPECT_FLOAT_EQ(panel->getHeight(), text->getHeight() - 20);

    // The next hint replaces the last; a profession without a record shows its key as title and body.
    BuildProfessionHint("Astronomer");
    EXPECT_EQ(texts(), L"IDS_ProfessionDesc_Astronomer|IDS_ProfessionDesc_Astronomer");
}

TEST(ProfessionHintWithoutHud, NoHintPanelGivesNoHint) { EXPECT_EQ(BuildProfessionHint("Spy"), nullptr); }
