/** @file AbilitiesPanelTest.cpp The general's skills panel: its column of buttons, their state, clicks and described tool tips. */
#include "HudTestSupport.h"

#include <memory>
#include <set>

#include "core/text/ArgStringTable.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "tacticlevel/hud/TLPersAbilPanel.h"

using namespace guitest;

namespace {

/// A general's skills: what he has, may use now and may use in battle; what he chose.
struct General : PersonAbilitiesFace {
    bool hasSkill(const std::string& s) const override { return has.count(s) != 0; }
    bool isSkillEnabled(const std::string& s) const override { return !resting.count(s); }
    bool isSkillUsableInBattle(const std::string& s) const override { return !forbidden.count(s); }
    void selectSkillInBattle(const std::string& s) override
    {
        chosen.push_back(s);
        if (oneUse) forbidden.insert(s);
    }
    std::set<std::string> has, resting, forbidden;
    std::vector<std::string> chosen;
    bool oneUse = false;
};

class AbilitiesPanel : public hudtest::HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        skills = AttrHolder::createObject("PersonSkills");
        // Three offered in battle, one not offered, one without the flag.
        addSkill("Rally", true, "rally", 21, "bonus,15,range,300");
        addSkill("Barrage", true, "barrage", 0, "");
        addSkill("Scouting", true, "scout", 14, "");
        addSkill("Diplomacy", false, "talk", 7, "");
        addSkill("Logistics", -1, "carts", 7, "");
        general.has = {"Rally", "Barrage"};
        if (!ArgStringTable::getInstance()) records = std::make_unique<ArgStringTable>("no such file");
        ArgStringTable::getInstance()->addRecord("ids_tl_desc_rally", L"Rally: +{bonus}% within {range}, again after {reload_time} s",
                                                 L"");
    }
    void TearDown() override
    {
        panel.reset();
        records.reset();
        HudFixture::TearDown();
    }
    void addSkill(const std::string& name, int offered, const std::string& icon, int time, const std::string& params)
    {
        AttrHolder skill = skills.getObjectAttribute(name, true);
        if (offered >= 0) skill.getBoolAttribute("IsTLExist", true)->setValue(offered != 0);
        skill.getStringAttribute("Icon", true)->setValue(icon);
        if (time) skill.getIntAttribute("Time", true)->setValue(time);
        if (!params.empty()) skill.getStringAttribute("Params", true)->setValue(params);
    }
    /// The laid-out words of the hint, joined.
    static std::wstring words(const gui_elements::HyperTextGuiElement& text)
    {
        std::wstring out;
        for (gui_elements::ht_elem::HTBaseWidget* w : text.getWidgets())
            if (auto* word = dynamic_cast<gui_elements::ht_elem::HTTextWidget*>(w)) out += word->text;
        return out;
    }
    AttrHolder skills;
    General general;
    std::unique_ptr<ArgStringTable> records;
    std::unique_ptr<TLPersAbilPanel> panel;
};

}  // namespace

TEST_F(AbilitiesPanel, OfferedSkillsStandInAColumnEnabledWhileUsable)
{
    panel = std::make_unique<TLPersAbilPanel>(skills, &general);
    ASSERT_EQ(panel->buttonCount(), 3u);
    // In name order, stacked without gaps, each with its skill's picture.
    const char* const column[] = {"Barrage", "Rally", "Scouting"};
    float top = 0;
    for (const char* skill : column) {
        gui_elements::ButtonGuiElement* b = panel->button(skill);
        ASSERT_NE(b, nullptr) << skill;
        EXPECT_EQ(b->getName(), std::string("tl_btn_") + skill);
        EXPECT_FLOAT_EQ(b->getTop(), top) << skill;
        EXPECT_EQ(b->getParent(), panel->getElement()) << skill;
        top += b->getHeight();
    }
    EXPECT_EQ(panel->button("Rally")->getUpMaterial(), "sl_person_skills_icons_rally");
    EXPECT_EQ(panel->button("Diplomacy"), nullptr);
    EXPECT_EQ(panel->button("Logistics"), nullptr);

    // The general lacks scouting; a skill resting or forbidden by the campaign greys out at the next frame.
    EXPECT_TRUE(panel->button("Rally")->isEnabled());
    EXPECT_FALSE(panel->button("Scouting")->isEnabled());
    general.forbidden = {"Barrage"};
    panel->refresh();
    EXPECT_FALSE(panel->button("Barrage")->isEnabled());
    general.resting = {"Rally"};
    panel->refresh();
    EXPECT_FALSE(panel->button("Rally")->isEnabled());

    // The overlay shows with the panel and goes with it.
    panel->showPanel();
    EXPECT_TRUE(panel->getElement()->isVisible());
    panel->hidePanel();
    EXPECT_FALSE(panel->getElement()->isVisible());
    panel.reset();
    EXPECT_EQ(registry->getElement("tl_btn_Rally"), nullptr);
}

TEST_F(AbilitiesPanel, AClickUsesTheSkillAndKeepsItOnlyWhileStillUsable)
{
    panel = std::make_unique<TLPersAbilPanel>(skills, &general);
    click(panel->button("Rally"));
    EXPECT_EQ(general.chosen, std::vector<std::string>{"Rally"});
    EXPECT_TRUE(panel->button("Rally")->isEnabled());
    general.oneUse = true;
    click(panel->button("Barrage"));
    EXPECT_EQ(general.chosen.back(), "Barrage");
    EXPECT_FALSE(panel->button("Barrage")->isEnabled());
}

TEST_F(AbilitiesPanel, TheToolTipDescribesTheSkillWithItsParametersAndReloadTime)
{
    panel = std::make_unique<TLPersAbilPanel>(skills, &general);
    gui_elements::GuiElement* hint = panel->getToolTipElement(panel->button("Rally"));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->getName(), "sl_hyper_text_hint_panel");
    EXPECT_FLOAT_EQ(hint->getWidth(), 302);
    auto* text = dynamic_cast<gui_elements::HyperTextGuiElement*>(registry->getElement("sl_hyper_text_hint_ht"));
    ASSERT_NE(text, nullptr);
    // The parameters and the reload time (21 sevenths) stand in their places.
    EXPECT_EQ(words(*text), L"Rally: +15% within 300, again after 3.0 s");
    EXPECT_GT(text->contentHeight, 0.0f);
    EXPECT_FLOAT_EQ(hint->getHeight(), text->contentHeight + 2);
    // A skill without a description gives an empty hint; an element of another panel none.
    panel->describeSkill("Barrage", *text);
    EXPECT_EQ(words(*text), L"");
    EXPECT_EQ(panel->getToolTipElement(registry->getElement("tl_abilities_panel")), nullptr);
}

TEST_F(AbilitiesPanel, WithoutABattleOrItsElementsThereIsNothingToShow)
{
    // No battle of the local player: no buttons, and showing does nothing.
    panel = std::make_unique<TLPersAbilPanel>(skills, nullptr);
    EXPECT_EQ(panel->buttonCount(), 0u);
    panel->showPanel();
    EXPECT_FALSE(panel->getElement()->isVisible());
    panel.reset();
    // Without the overlay's template and panel, every missing element is skipped.
    registry->destroyAll(true);
    registry->destroyAll(false);
    flush();
    panel = std::make_unique<TLPersAbilPanel>(skills, &general);
    EXPECT_EQ(panel->buttonCount(), 0u);
    panel->refresh();
    panel->showPanel();
    panel->hidePanel();
    EXPECT_EQ(panel->getToolTipElement(nullptr), nullptr);
}

namespace {

/// A battle whose AI the test stops and starts, with the skill table of the game.
struct DeployingBattle : HudBattleFace {
    bool aiStopped() const override { return stopped; }
    AttrHolder skillTable() const override { return skills; }
    AttrHolder skills;
    bool stopped = true;
};

}  // namespace

TEST_F(AbilitiesPanel, OnlyABattleACampaignHostsHasTheSkillsAndTheyWaitWhileTheAIStandsStill)
{
    auto face = std::make_unique<DeployingBattle>();
    DeployingBattle* battle = face.get();
    battle->skills = skills;
    hud = std::make_unique<BattleHud>(std::move(face));
    hud->createHud(false);
    EXPECT_EQ(hud->abilitiesPanel(), nullptr);  // no campaign
    hud->destroyHud();

    SetHudPersonAbilities([this] { return &general; });
    hud->createHud(false);
    SetHudPersonAbilities(nullptr);
    ASSERT_NE(hud->abilitiesPanel(), nullptr);
    GuiElement* column = registry->getElement("tl_abilities_panel");
    EXPECT_FALSE(column->isVisible());  // deployment: the AI stands still
    battle->stopped = false;
    hud->updateGUI();
    EXPECT_TRUE(column->isVisible());
    general.resting = {"Rally"};
    hud->updateGUI();
    EXPECT_FALSE(hud->abilitiesPanel()->button("Rally")->isEnabled());
    battle->stopped = true;
    hud->updateGUI();
    EXPECT_FALSE(column->isVisible());
    hud->destroyHud();
    EXPECT_EQ(registry->getElement("tl_btn_Rally"), nullptr);
}
