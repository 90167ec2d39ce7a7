/** @file DiplomacyWindowParts.cpp The diplomacy windows' shared look-ups and made elements. */
#include "StrategicLevel/diplomacy/windows/DiplomacyWindowParts.h"

#include "StrategicLevel/diplomacy/SLWorldPolicy.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "gui/GuiContainer.h"
#include "gui/GuiManager.h"
#include "gui/game/ElementRef.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/ButtonGuiElement.h"

#include <algorithm>

namespace sldiplomacy {

// Gives the diplomacy windows helpers over the element registry and the overlays that tolerate
// missing parts, together with the table's measures and the text that splits a power figure into
// shares. The element helpers work by name and do nothing when the element, its panel or the
// registry is absent, so a window carries on with an incomplete layout. Both placing functions go
// through findOrMake and differ only in the coordinates they set. powerSharesText reads a player's
// SLWorldPolicy record and runs its power formula again with one part taken out at a time.
gui_elements::GuiElement* windowElement(const std::string& name) { return gui_elements::findGameElement(name); }

gui_elements::Overlay* windowOverlay(const char* name)
{
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    return overlays ? overlays->getOverlay(name) : nullptr;
}

// The modal flag matters only when showing; hiding is the same for both kinds.
void showOverlay(const char* name, bool shown, bool modal)
{
    gui_elements::Overlay* overlay = windowOverlay(name);
    if (!overlay) return;
    if (!shown)
        overlay->hide();
    else if (modal)
        overlay->showModal();
    else
        overlay->show();
}

void setElementShown(gui_elements::GuiElement* element, bool shown)
{
    if (!element) return;
    if (shown)
        element->show();
    else
        element->hide();
}

void setElementShown(const std::string& name, bool shown) { setElementShown(windowElement(name), shown); }

// False both for a hidden element and for one that does not exist.
bool isElementShown(const std::string& name)
{
    const gui_elements::GuiElement* e = windowElement(name);
    return e && e->isVisible();
}

namespace {

// Looks the name up before creating, so placing the same element twice reuses the first one, and
// asks the panel for a child of that name so that it is not added twice. The element is returned
// even when the panel is missing or is no container; it then simply has no parent from here.
gui_elements::GuiElement* findOrMake(const std::string& templateName, const std::string& name, const std::string& panel)
{
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    if (!registry) return nullptr;
    gui_elements::GuiElement* made = registry->getElement(name);
    if (!made) made = registry->createElementFromTemplate(templateName, "", name, false);
    if (!made) return nullptr;
    if (auto* container = dynamic_cast<gui_elements::GuiContainer*>(registry->getElement(panel)))
        if (!container->getChild(name)) container->addChild(made);
    return made;
}

}  // namespace

gui_elements::GuiElement* placeElement(const std::string& templateName, const std::string& name, const std::string& panel, float left, float top)
{
    gui_elements::GuiElement* made = findOrMake(templateName, name, panel);
    if (made) made->setPosition(left, top);
    return made;
}

gui_elements::GuiElement* placeElementAtTop(const std::string& templateName, const std::string& name, const std::string& panel, float top)
{
    gui_elements::GuiElement* made = findOrMake(templateName, name, panel);
    if (made) made->setTop(top);
    return made;
}

// Removing the child and adding it again moves it to the end of the panel's children. The pointer
// is fetched before the removal because the panel can no longer find the child by name afterwards.
void lowerUnderSiblings(const std::string& panel, const std::string& name)
{
    auto* container = dynamic_cast<gui_elements::GuiContainer*>(windowElement(panel));
    gui_elements::GuiElement* child = container ? container->getChild(name) : nullptr;
    if (!child) return;
    container->removeChild(name);
    container->addChild(child);
}

void destroyElement(const std::string& name)
{
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    if (registry && registry->getElement(name)) registry->destroyElementByName(name);
}

void setFlagButtonMaterials(gui_elements::GuiElement* button, const std::string& base)
{
    auto* b = dynamic_cast<gui_elements::ButtonGuiElement*>(button);
    if (!b) return;
    b->setDownMaterial(base + "_dnhl");
    b->setHiliteUpMaterial(base + "_uphl");
    b->setUpMaterial(base + "_up");
}

// Clamped while still a size_t, before narrowing to int: 0 nations give 1 row, 5 give 5 and 12
// give 8.
int tableRows(size_t nations) { return int(std::clamp<size_t>(nations, 1, kMaxTableRows)); }

// Expects at least one row, as tableRows delivers. One row gives 91, three give 90 + 104 + 1 = 195
// and eight give 455.
float tableHeight(int rows) { return 90.0f + 52.0f * float(rows - 1) + 1.0f; }

// Dead players stay in the list, and it is not cut to kMaxTableRows, so a caller that fills rows
// must bound its own loop.
std::vector<SLPlayer*> tableNations()
{
    std::vector<SLPlayer*> out;
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    if (!players) return out;
    for (int id = 0; id < players->getPlayerCount(); ++id) {
        SLPlayer* p = players->getPlayer(id);
        if (p && p->getNationKey() != "Neutral" && p->getNationKey() != "Rebel") out.push_back(p);
    }
    return out;
}

// Only "_" separates pieces, so "sl_diplomacy_action_row_2/btn" yields "2/btn", with the child's
// suffix still attached.
std::string lastNamePiece(const std::string& name)
{
    const std::vector<std::string> pieces = SplitString(name, "_");
    return pieces.empty() ? std::string() : pieces.back();
}

std::string flagMaterialBase(const std::string& nationKey)
{
    std::string lower = nationKey;
    return "sl_diplomacy_flag_" + StringToLower(lower);
}

// Each entry holds the formula's inputs with one part set to zero. The shares need not add up to
// 100, because science multiplies income: without income the science bonus goes too, and it is
// counted again in its own line.
std::wstring powerSharesText(int playerId)
{
    const SLWorldPolicy* world = SLWorldPolicy::getInstance();
    const SLWorldPolicy::PlayerInfo* r = world ? world->getPlayerInfo(playerId) : nullptr;
    // A power of 0 would be the divisor below; dead players have it.
    if (!r || r->power == 0.0f) return {};
    const struct {
        const char* key;
        float forces, income, science;
        int population;
        float dissent;
    } parts[] = {
        {"IDS_DIPLOMACY_Power_Forces", 0.0f, r->weeklyResIncome, r->sciencePercent, r->population, r->dissentPercent},
        {"IDS_DIPLOMACY_Power_Science", r->forcesCost, r->weeklyResIncome, 0.0f, r->population, r->dissentPercent},
        {"IDS_DIPLOMACY_Power_ResourcesIncrease", r->forcesCost, 0.0f, r->sciencePercent, r->population, r->dissentPercent},
        {"IDS_DIPLOMACY_Power_Population", r->forcesCost, r->weeklyResIncome, r->sciencePercent, 0, 0.0f},
        {"IDS_DIPLOMACY_Power_DissentLevel", r->forcesCost, r->weeklyResIncome, r->sciencePercent, r->population, 0.0f},
    };
    std::wstring text;
    for (const auto& part : parts) {
        const float without = world->computePower(part.forces, part.income, part.science, part.population, part.dissent);
        // With factors 200 and 3, forces 999, income 10, science 50, population 100 and no dissent
        // the power is 4300. Without forces it is 3301, so the share is 23.2 + 0.5, cut to 23.
        // Taking dissent away raises the power, so that line is zero or negative: at dissent 50
        // the power is 4150 against 4300, which prints -3%.
        const float share = (1.0f - without / r->power) * 100.0f + 0.5f;
        if (!text.empty()) text += L"\n";
        text += GetString(part.key) + L": " + IntToWString(int(share)) + L"%";
    }
    return text;
}

void weekIncome(int playerId, float& industry, float& education) { SLCityFace::get().getCitiesWeekTotals(playerId, industry, education); }

}  // namespace sldiplomacy
