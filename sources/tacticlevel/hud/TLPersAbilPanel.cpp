/** @file TLPersAbilPanel.cpp The general's skills panel: its column of buttons, their state, clicks and described tool tips. */
#include "tacticlevel/hud/TLPersAbilPanel.h"

#include "core/maths/Colour.h"
#include "core/text/ArgStringTable.h"
#include "core/text/StringUtils.h"
#include "gui/GuiEvents.h"
#include "gui/GuiManager.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "gui/widgets/ButtonGuiElement.h"
#include "tacticlevel/hud/TLMiddlePanel.h"

namespace {

const char* const kOverlay = "TL_AbilitiesOvl";
const char* const kHintPanel = "sl_hyper_text_hint_panel";
const char* const kHintText = "sl_hyper_text_hint_ht";

// A skill without the attribute counts as not offered.
bool offeredInBattle(const AttrHolder& skill)
{
    const Attr::BoolPtr flag = skill.getBoolAttribute("IsTLExist", false);
    return flag && flag->getValue();
}

std::string textOf(const AttrHolder& skill, const char* name)
{
    return Attr::getStringValue(skill.getStringAttribute(name, false), std::string());
}

/// "name,value,name,value": each named place of the text gets its value.
void fillPairs(gui_elements::HyperTextGuiElement& text, const std::string& pairs)
{
    // For "dmg,25,range,40" the first round finds commas at 3 and 6, puts 25 into the place dmg
    // and goes on at 7. The last value runs to the end of the text, and a last name with no comma
    // after it is dropped.
    size_t at = 0;
    while (at < pairs.size()) {
        const size_t nameEnd = pairs.find(',', at);
        if (nameEnd == std::string::npos) break;
        size_t valueEnd = pairs.find(',', nameEnd + 1);
        if (valueEnd == std::string::npos) valueEnd = pairs.size();
        const std::string value = pairs.substr(nameEnd + 1, valueEnd - nameEnd - 1);
        // Each char is widened by itself, which suits plain ASCII values such as numbers. The
        // false leaves the layout to the updateLayout call at the end of describeSkill.
        text.setWidgetText(pairs.substr(at, nameEnd - at), std::wstring(value.begin(), value.end()), std::string(), false);
        at = valueEnd + 1;
    }
}

}  // namespace

TLPersAbilPanel::TLPersAbilPanel(const AttrHolder& skills_, PersonAbilitiesFace* abilities_)
    : CSLBasePanel("tl_abilities_panel"), skills(skills_), abilities(abilities_)
{
    build();
}

TLPersAbilPanel::~TLPersAbilPanel()
{
    // The buttons go first, as they hold this panel as their listener and must not keep it after
    // its end.
    clearButtons();
    hidePanel();
}

bool TLPersAbilPanel::usable(const std::string& skill) const
{
    // The null test must stay first, since the other calls go through the pointer. A skill has to
    // pass all three questions to be enabled.
    return abilities && abilities->hasSkill(skill) && abilities->isSkillEnabled(skill) && abilities->isSkillUsableInBattle(skill);
}

void TLPersAbilPanel::build()
{
    // Earlier buttons are removed first, so a rebuild does not double the column. Without
    // abilities or a registry the column stays empty, and showPanel then shows nothing.
    clearButtons();
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    if (!abilities || !registry) return;
    float top = 0.0f;
    for (const auto& entry : skills) {
        const AttrHolder skill = AttrHolder::fromAttribute(entry.second);
        if (!skill || !offeredInBattle(skill)) continue;
        const std::string name = entry.first;
        // The skill's name goes into the element's name behind the prefix; actionPerformed and
        // getToolTipElement cut the prefix off again to learn which skill is meant.
        auto* button = dynamic_cast<gui_elements::ButtonGuiElement*>(hudpanels::findOrMake(kButtonPrefix + name, "tl_abil_btn_templ"));
        if (!button) continue;
        button->setToolTipListener(this);
        // The buttons stand in a column without gaps.
        button->setTop(top);
        // Advances only for a button that exists, so skipped skills leave no hole: with buttons 40
        // high the tops are 0, 40 and 80.
        top += button->getHeight();
        const std::string picture = "sl_person_skills_icons_" + textOf(skill, "Icon");
        button->setDownMaterial(picture);
        button->setUpMaterial(picture);
        // A skill that cannot be used now still gets its button, only disabled, so that refresh
        // can enable it later without a rebuild.
        button->setEnabled(usable(name));
        button->ActionTarget::addListener(this);
        button->setVisible(true);
        if (auto* column = dynamic_cast<gui_elements::GuiContainer*>(getElement()); column && button->getParent() != column)
            column->addChild(button);
        buttons[name] = button;
    }
}

void TLPersAbilPanel::clearButtons()
{
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    for (auto& entry : buttons) {
        // Both links to this panel are cut before the element is destroyed. The map holds plain
        // pointers, so it is emptied right after the loop and nothing can reach a destroyed
        // button.
        entry.second->ActionTarget::removeListener(this);
        entry.second->setToolTipListener(nullptr);
        if (registry) registry->destroyElement(entry.second);
    }
    buttons.clear();
}

gui_elements::ButtonGuiElement* TLPersAbilPanel::button(const std::string& skill) const
{
    auto it = buttons.find(skill);
    return it == buttons.end() ? nullptr : it->second;
}

void TLPersAbilPanel::refresh()
{
    // Only the enabled state is renewed; a change in the set of skills needs build.
    for (auto& entry : buttons) entry.second->setEnabled(usable(entry.first));
}

void TLPersAbilPanel::showPanel()
{
    if (buttons.empty()) return;
    hudpanels::showOverlay(kOverlay, true);
    show();
}

void TLPersAbilPanel::hidePanel()
{
    hide();
    hudpanels::showOverlay(kOverlay, false);
}

void TLPersAbilPanel::actionPerformed(ActionEvent* event)
{
    const std::string prefix = kButtonPrefix;
    // Other commands are ignored. The comparison also fails for a command shorter than the prefix,
    // so the substr below stays within the text.
    if (!event || !abilities || event->command.compare(0, prefix.size(), prefix) != 0) return;
    const std::string skill = event->command.substr(prefix.size());
    gui_elements::ButtonGuiElement* pressed = button(skill);
    // Also turns away names with the right prefix that have no button in this panel.
    if (!pressed) return;
    abilities->selectSkillInBattle(skill);
    // Disabled at once; the refresh enables it again unless the choice used the skill up.
    pressed->setEnabled(false);
    refresh();
}

gui_elements::GuiElement* TLPersAbilPanel::getToolTipElement(gui_elements::GuiElement* owner)
{
    const std::string prefix = kButtonPrefix;
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    // Null means that there is no tool tip to show, here for elements that are not skill buttons.
    if (!owner || !registry || owner->getName().compare(0, prefix.size(), prefix) != 0) return nullptr;
    gui_elements::GuiElement* hint = registry->getElement(kHintPanel);
    auto* text = dynamic_cast<gui_elements::HyperTextGuiElement*>(registry->getElement(kHintText));
    if (!hint || !text) return nullptr;
    // The width is fixed before the text is filled in, because the line breaks and so the content
    // height depend on it. The height of 300 is provisional and is replaced by the measured one.
    // The frame is 2 larger each way: content 120 high gives a hint 122 high.
    text->setWidth(300);
    text->setHeight(300);
    hint->setWidth(302);
    // All skills share the one hint element, so its text is written anew on each request.
    describeSkill(owner->getName().substr(prefix.size()), *text);
    text->setHeight(text->contentHeight);
    hint->setHeight(text->contentHeight + 2);
    return hint;
}

void TLPersAbilPanel::describeSkill(const std::string& skill, gui_elements::HyperTextGuiElement& text) const
{
    // Cleared before the lookup, so an unknown skill gives an empty text and not the one shown
    // last.
    text.clear();
    const AttrHolder entry = skills.getObjectAttribute(skill, false);
    if (!entry) return;
    if (const ArgStringTable* records = ArgStringTable::getInstance()) {
        const ArgStringRecord& record = records->findRecord("IDS_TL_DESC_" + skill);
        FillHyperTextFromRecord(text, record.markup, record.attributes, true, Colour(1, 1, 1, 1));
    }
    // Must follow the record's markup, which brings the named places that these values go into.
    fillPairs(text, textOf(entry, "Params"));
    const Attr::IntPtr time = entry.getIntAttribute("Time", false);
    // The stored time is divided by 7 and shown with one decimal: 70 reads 10.0, and a skill
    // without a time reads 0.0.
    text.setWidgetText("reload_time", FloatToWStringFixed(time ? time->getValue() / 7.0 : 0.0, 1), std::string(), false);
    // Laid out once, after all values are in, because getToolTipElement reads contentHeight as
    // soon as this returns.
    text.updateLayout(false);
}
