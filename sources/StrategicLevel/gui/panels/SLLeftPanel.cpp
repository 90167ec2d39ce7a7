/** @file SLLeftPanel.cpp The left panel's filters, buttons and collapse, and the mini-map's clicks and drags. */
#include "StrategicLevel/gui/panels/SLLeftPanel.h"

#include "StrategicLevel/cities/politics/SLPoliticsPanel.h"
#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "StrategicLevel/gui/SLIconBar.h"
#include "StrategicLevel/gui/panels/SLPanelsFace.h"
#include "StrategicLevel/map/minimap/SLMiniMap.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "gui/GuiElement.h"
#include "gui/game/ElementRef.h"
#include "gui/game/SLQuestManager.h"
#include "gui/widgets/CheckBoxGuiElement.h"

#include <algorithm>

namespace {

// Connects the left panel's controls to the strategic mini-map. A ticked box changes a set of
// display switches that is read from the mini-map, altered, written back and followed by a
// repaint. Presses and drags on the mini-map picture become map points that SLPanelsFace turns
// into camera moves or orders. The set-up flags outlive any one panel, so a panel rebuilt for the
// same mini-map restores its switches instead of applying the defaults again.
constexpr const char* kCityBox = "sl_left_fltcity";
constexpr const char* kArmyFilterBox = "sl_left_fltarmy";
constexpr const char* kPoliticBox = "sl_left_flt_politic_map";
constexpr const char* kPoliticalButton = "sl_left_political_btn";
constexpr const char* kQuests = "sl_left_quests";

/**
 * The mini-map's display switches. They live in the mini-map; a run without one keeps them here,
 * so the panel behaves the same. The set-up flag says the first panel of that mini-map has run.
 */
struct Switches {
    bool cities = false, persons = false, zones = false, relations = false;
};
// Also refreshed by write when a mini-map exists, so it holds the last written switches.
Switches s_noMap;
// Used for pointer comparison only and never dereferenced here.
const SLMiniMap* s_setUpFor = nullptr;
// Needed beside the pointer because null is also a valid value for a run without a mini-map; the
// pointer alone would make the first such panel look already set up.
bool s_setUp = false;

Switches read(const SLMiniMap* m)
{
    if (!m) return s_noMap;
    return Switches{m->showsCities(), m->showsPersons(), m->showsZones(), m->showsRelations()};
}

void write(SLMiniMap* m, const Switches& s)
{
    s_noMap = s;
    if (!m) return;
    m->setShowCities(s.cities);
    m->setShowPersons(s.persons);
    m->setShowZones(s.zones);
    m->setShowRelations(s.relations);
}

gui_elements::CCheckBoxGuiElement* filterBox(const char* name) { return gui_elements::findGameElement<gui_elements::CCheckBoxGuiElement>(name); }
bool checked(const char* name)
{
    const gui_elements::CCheckBoxGuiElement* b = filterBox(name);
    // A missing box reads as off.
    return b && b->getState();
}
void setBox(const char* name, bool on, bool fire)
{
    if (gui_elements::CCheckBoxGuiElement* b = filterBox(name)) b->setState(on, fire, nullptr);
}

std::string leftLower(std::string text)
{
    // Changes only A to Z, so the result does not depend on the locale.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

}  // namespace

// --- the mini-map panel

CSLMiniMapPanel::CSLMiniMapPanel(SLMiniMap* m) : miniMap(m)
{
    gui_elements::GuiElement* e = slgui::element(kElement);
    if (!e) return;
    // The cast selects the mouse-listener base, since this object is an action and a motion
    // listener too.
    e->MouseTarget::addListener(static_cast<gui_elements::MouseListener*>(this));
    e->addMotionListener(this);
    if (miniMap) {
        // Size and position are handed over before the repaint, which then draws with the
        // element's current geometry.
        const Vector3 corner(e->getDerivedLeft(true), e->getDerivedTop(true), 0);
        miniMap->setPictureSize(int(e->getWidth()), int(e->getHeight()));
        miniMap->setScreenOrigin(corner);
        miniMap->setPlacement(corner);
        miniMap->repaint();
    }
}

CSLMiniMapPanel::~CSLMiniMapPanel()
{
    // The element is looked up again by name rather than kept, so one that is already gone is
    // simply skipped.
    if (gui_elements::GuiElement* e = slgui::element(kElement)) {
        e->MouseTarget::removeListener(static_cast<gui_elements::MouseListener*>(this));
        e->removeMotionListener(this);
    }
}

bool CSLMiniMapPanel::mapPoint(const gui_elements::MouseEvent& event, Vector3& point) const
{
    gui_elements::GuiElement* e = slgui::element(kElement);
    float width = 0, height = 0;
    // Rejects an empty element before the divisions below and a map without a size.
    if (!e || e->getWidth() <= 0 || e->getHeight() <= 0 || !SLPanelsFace::get().getMapSize(width, height)) return false;
    const Vector3 pixel = slgui::eventPixels(event);
    // With a 200 by 100 element at (10, 20) and a 1000 by 500 map, pixel (60, 45) gives x = 50 *
    // 1000 / 200 = 250 and z = -(25 * 500 / 100) = -125.
    point = Vector3((pixel.x - e->getDerivedLeft(true)) * width / e->getWidth(), 0.0f,
                    -((pixel.y - e->getDerivedTop(true)) * height / e->getHeight()));
    return true;
}

void CSLMiniMapPanel::mousePressed(gui_elements::MouseEvent& event)
{
    if (event.button != 0 && event.button != 1) return;
    Vector3 point;
    if (!mapPoint(event, point)) return;
    if (event.button == 0) SLPanelsFace::get().centreCameraOn(point);
    else SLPanelsFace::get().rightClickOnMap(point);
    // Set only once a map point was found; a press that could not be mapped stays unconsumed.
    event.consumed = true;
}

void CSLMiniMapPanel::mouseDragged(gui_elements::MouseEvent& event)
{
    // Dragging over the mini-map scrolls the map; a right drag is no order.
    if (event.button != 0) return;
    Vector3 point;
    if (!mapPoint(event, point)) return;
    SLPanelsFace::get().centreCameraOn(point);
    event.consumed = true;
}

// --- the left panel

SLLeftPanel::SLLeftPanel(SLMiniMap* miniMap)
    : CBaseHideShowPanel("sl_left_panel", "sl_left_panel_minimized", "sl_left_panel_maximizing", "sl_left_minimize", 20.0f)
{
    // Must exist before the boxes are set below, because actionPerformed, which a firing box
    // reaches, dereferences it without a test.
    miniMapPanel = std::make_unique<CSLMiniMapPanel>(miniMap);
    slgui::showOverlay(kOverlay, true);
    slgui::listenActions(kPoliticalButton, this, true);
    slgui::listenActions(kQuests, this, true);
    const bool firstBuild = !(s_setUp && s_setUpFor == miniMap);
    const Switches stored = read(miniMap);
    for (const char* name : {kCityBox, kArmyFilterBox, kPoliticBox}) {
        // Listening starts before the state is set, otherwise the first build's firing would not
        // reach this panel.
        slgui::listenActions(name, this, true);
        if (firstBuild) {
            // The order of the list decides the result: the army box turns relations on and clears
            // the political box, then the political box turns zones on and clears the army box
            // again.
            setBox(name, true, true);
        } else {
            // Compares pointers, not text; this works because the loop runs over the same
            // constants.
            const bool on = name == kCityBox ? stored.cities : name == kArmyFilterBox ? stored.relations : stored.zones;
            setBox(name, on, false);
        }
    }
    s_setUp = true;
    s_setUpFor = miniMap;
    updatePoliticalButton();
}

SLLeftPanel::~SLLeftPanel()
{
    for (const char* name : {kPoliticalButton, kQuests, kCityBox, kArmyFilterBox, kPoliticBox}) slgui::listenActions(name, this, false);
    slgui::showOverlay(kOverlay, false);
    // Its destructor takes the mouse listeners off the picture element.
    miniMapPanel.reset();
}

void SLLeftPanel::repaint()
{
    if (SLMiniMap* m = miniMapPanel->getMiniMap()) m->repaint();
}

void SLLeftPanel::showMiniMap(bool shown)
{
    miniMapShown = shown;
    slgui::setShown(CSLMiniMapPanel::kElement, shown);
    if (SLMiniMap* m = miniMapPanel->getMiniMap()) shown ? m->show() : m->hide();
}

void SLLeftPanel::actionPerformed(ActionEvent* event)
{
    if (!event) return;
    CBaseHideShowPanel::actionPerformed(event);
    const std::string& name = event->command;
    SLMiniMap* map = miniMapPanel->getMiniMap();
    Switches s = read(map);
    if (name == kCityBox) {
        // One box drives two switches, so cities and persons change together.
        s.cities = s.persons = checked(kCityBox);
        write(map, s);
        repaint();
    } else if (name == kArmyFilterBox) {
        s.relations = checked(kArmyFilterBox);
        // Cleared without firing, so the political box's handler does not run and clear this box
        // in return. Unticking the army box also passes here, so both boxes can end up off.
        setBox(kPoliticBox, false, false);
        // Read back from the box so that the stored switch matches what is displayed.
        s.zones = checked(kPoliticBox);
        write(map, s);
        repaint();
    } else if (name == kPoliticBox) {
        s.zones = checked(kPoliticBox);
        setBox(kArmyFilterBox, false, false);
        s.relations = checked(kArmyFilterBox);
        write(map, s);
        repaint();
    } else if (name == kQuests) {
        // In tutorial mode the quest manager hears of the click before the window is toggled.
        if (SLQuestManager* quests = SLQuestManager::getInstance())
            if (quests->isTutorialMode()) quests->onGuiElementUsed(name);
        SLPanelsFace::get().toggleQuestWindow();
    } else if (name == kPoliticalButton) {
        // The mini-map and the politics panel share one place, so each press hides one and shows
        // the other.
        if (miniMapShown) {
            showMiniMap(false);
            slgui::setShown(kPolitics, true);
            if (SLPoliticsPanel* politics = SLPoliticsPanel::getInstance()) politics->updateLeftPanel();
        } else {
            slgui::setShown(kPolitics, false);
            showMiniMap(true);
        }
    }
}

void SLLeftPanel::hidePanel(bool immediate)
{
    CBaseHideShowPanel::hidePanel(immediate);
    // Hides the mini-map directly instead of through showMiniMap, so miniMapShown still tells
    // onShown which view to bring back.
    if (SLMiniMap* m = miniMapPanel->getMiniMap()) m->hide();
}

void SLLeftPanel::onShown()
{
    // A missing politics element counts as not showing.
    const gui_elements::GuiElement* politics = slgui::element(kPolitics);
    if (miniMapShown && !(politics && politics->isVisible()))
        if (SLMiniMap* m = miniMapPanel->getMiniMap()) m->show();
}

void SLLeftPanel::updatePoliticalButton()
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    const int me = players ? players->getMyPlayerId() : -1;
    const SLPoliticsFace& politics = SLPoliticsFace::get();
    std::string system = politics.factionName(politics.currentSystem(me));
    // A player without a named system gets the neutral pictures, for example
    // "sl_left_panel_neutralfaction_btn_up".
    if (system.empty()) system = "NeutralFaction";
    const std::string base = "sl_left_panel_" + leftLower(system) + "_btn";
    if (gui_elements::GuiElement* button = slgui::element(kPoliticalButton)) {
        button->setParameter("button_down_material", base + "_dn");
        button->setParameter("button_up_material", base + "_up");
        button->setParameter("button_hilite_up_material", base + "_uphl");
    }
}
