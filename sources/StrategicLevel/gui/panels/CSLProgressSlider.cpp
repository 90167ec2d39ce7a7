/** @file CSLProgressSlider.cpp The progress slider's fill, thumb and mouse, the shares' redistribution and the city's economy control. */
#include "StrategicLevel/gui/panels/CSLProgressSlider.h"

#include "StrategicLevel/cities/CCityFactors.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "StrategicLevel/gui/SLIconBar.h"
#include "StrategicLevel/gui/SLMiddlePanel.h"
#include "StrategicLevel/gui/panels/SLPanelsFace.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "gui/GuiContainer.h"
#include "gui/GuiElement.h"
#include "gui/GuiManager.h"
#include "gui/drawing/Material.h"
#include "gui/game/ElementRef.h"
#include "gui/widgets/CheckBoxGuiElement.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Draws a value as the filled part of a panel and ties three such bars to a city's economy
// factors. A mouse event enters setFromMouse, which stores the value and calls the subscribers;
// CSLCityEconom3Slider::onValueChanged then rebalances the other two bars, writes the shares to
// one or more cities and reads them back into the bars. Because setValue tells nobody, this
// rebalancing cannot call itself again. Index 0 is life quality, 1 industry and 2 education in all
// the arrays, and the lock state is read from the check boxes whenever it is needed.
constexpr const char* kBarMaterials[] = {"economy_people_01", "economy_people_02", "economy_people_03"};
constexpr const char* kHighlightMaterials[] = {"economy_people_01_hl", "economy_people_02_hl", "economy_people_03_hl"};
constexpr const char* kThumbMaterials[] = {"Economy_Slyder_GREEN", "Economy_Slyder_BLUE", "Economy_Slyder_PURPLE"};
constexpr float kThumbWidth = 15, kThumbHeight = 43;
const Colour kFreeColour{254.0f / 255, 233.0f / 255, 154.0f / 255, 1};
const Colour kLockedColour{180.0f / 255, 180.0f / 255, 180.0f / 255, 1};

gui_elements::MaterialManager* materials() { return gui_elements::MaterialManager::instance(); }

/// A private copy of the material under a new name; the first texture unit's left and right as loaded.
void copyMaterial(const std::string& from, const std::string& to, float& left, float& right)
{
    gui_elements::MaterialManager* manager = materials();
    gui_elements::Material* source = manager ? manager->getMaterial(from) : nullptr;
    // The clone lets cut() change texture coordinates without touching the shared material. If the
    // source is missing, an empty material takes the name instead, and the edges fall back to 0
    // and 1 when there is no texture unit.
    gui_elements::Material* copy = source ? source->clone(to) : (manager ? manager->create(to).get() : nullptr);
    const gui_elements::TextureUnit* unit = copy ? copy->getFirstTextureUnit() : nullptr;
    left = unit ? unit->m_u0 : 0.0f;
    right = unit ? unit->m_u1 : 1.0f;
}

gui_elements::GuiElement* makePanel(gui_elements::GuiElement* parent, const std::string& name)
{
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    auto* box = dynamic_cast<gui_elements::GuiContainer*>(parent);
    if (!registry || !box) return nullptr;
    gui_elements::GuiElement* e = registry->getElement(name);
    // An element already registered under this name is reused; only otherwise is a new one
    // created.
    if (!e) e = registry->createElement("Panel", name, false);
    if (!e) return nullptr;
    box->addChild(e);
    // Positions and sizes in this class are computed in pixels, so the panel has to measure in
    // pixels too.
    e->setMetricsMode(gui_elements::GMM_PIXELS);
    return e;
}

void destroy(gui_elements::GuiElement* e)
{
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    if (!registry || !e) return;
    // Detached first, so that the parent does not keep a child that has been destroyed.
    if (gui_elements::GuiContainer* parent = e->getParent()) parent->removeChild(e->getName());
    registry->destroyElement(e);
}

}  // namespace

// --- the slider

CSLProgressSlider::CSLProgressSlider(const std::string& elementName, const std::string& barMaterial, const std::string& highlightMaterial,
                                     bool interactive_)
    : CSLBasePanel(elementName), barName("sl_slider_" + elementName), highlightName("sl_slider_" + elementName + "_hl"),
      interactive(interactive_)
{
    // The copies come before the fill, which refers to its material by the new name. The right
    // edges returned here are the fixed reference for every later cut.
    copyMaterial(barMaterial, barName, barLeft, barRight);
    copyMaterial(highlightMaterial, highlightName, highlightLeft, highlightRight);
    gui_elements::GuiElement* panel = getElement();
    // Without a panel the widths stay 0 and there is no fill; setValue still stores its value,
    // while setFromMouse returns early.
    if (!panel) return;
    if (interactive) {
        panel->MouseTarget::addListener(static_cast<gui_elements::MouseListener*>(this));
        panel->addMotionListener(this);
    }
    // The size is read once and used for all later arithmetic, so the panel needs its final size
    // before the slider is made.
    panelWidth = panel->getWidth();
    panelHeight = panel->getHeight();
    fill = makePanel(panel, elementName + "_perc");
    if (fill) {
        // Lets the pointer through to the panel, which carries the listeners; otherwise the fill
        // would cover the part of the bar already filled.
        fill->setFlag(gui_elements::GEF_EVENT_TRANSPARENT, true);
        fill->setMaterialName(barName);
        fill->setPosition(0, 0);
        fill->setDimensions(panelWidth, panelHeight);
        fill->show();
    }
}

CSLProgressSlider::~CSLProgressSlider()
{
    if (gui_elements::GuiElement* panel = getElement(); panel && interactive) {
        panel->MouseTarget::removeListener(static_cast<gui_elements::MouseListener*>(this));
        panel->removeMotionListener(this);
    }
    if (thumb && interactive) thumb->removeMotionListener(this);
    // The elements go before the materials they use; the names are removed only after nothing of
    // this slider draws with them.
    destroy(thumb);
    destroy(fill);
    if (gui_elements::MaterialManager* manager = materials()) {
        manager->removeByName(barName);
        manager->removeByName(highlightName);
    }
}

void CSLProgressSlider::cut(const std::string& material, float loadedRight, float share)
{
    gui_elements::MaterialManager* manager = materials();
    gui_elements::Material* m = manager ? manager->getMaterial(material) : nullptr;
    gui_elements::TextureUnit* unit = m ? m->getFirstTextureUnit() : nullptr;
    // Measured from the loaded right edge, not the current one, so repeated cuts do not add up.
    // With a left edge of 0.2, a loaded right of 0.8 and a share of 0.5, the new right is 0.2 +
    // 0.6 * 0.5 = 0.5.
    if (unit) unit->m_u1 = unit->m_u0 + (loadedRight - unit->m_u0) * share;
}

void CSLProgressSlider::setValue(float v)
{
    value = std::clamp(v, 0.0f, 100.0f);
    const float share = value * 0.01f;
    // On a panel 200 pixels wide, a value of 35 gives a fill of 70 pixels, and a thumb 15 wide
    // starts at 62.5 so that its centre lies on the fill's end.
    const float width = share * panelWidth;
    if (fill) fill->setWidth(width);
    cut(barName, barRight, share);
    // Both materials are cut each time, though one is visible, so that the hover look can be
    // swapped in without another cut.
    cut(highlightName, highlightRight, share);
    if (thumb) thumb->setLeft(width - thumb->getWidth() * 0.5f);
}

void CSLProgressSlider::addThumb(const std::string& material, float width, float height)
{
    // A second call keeps the existing element and changes only its look, size and horizontal
    // place.
    if (!thumb) {
        thumb = makePanel(getElement(), (getElement() ? getElement()->getName() : std::string()) + "_slider");
        if (!thumb) return;
        // Negative when the thumb is taller than the bar: a height of 43 on a bar of 23 gives -10,
        // so it stands out equally above and below.
        thumb->setTop((panelHeight - height) * 0.5f);
        if (interactive) thumb->addMotionListener(this);
    }
    thumb->setMaterialName(material);
    thumb->setDimensions(width, height);
    thumb->setLightingMaterial("sl_highlight_round");
    thumb->setLeft(value * 0.01f * panelWidth - width * 0.5f);
    thumb->show();
}

void CSLProgressSlider::setFromMouse(gui_elements::MouseEvent& event)
{
    gui_elements::GuiElement* panel = getElement();
    // The width test also guards the division below.
    if (!enabled || !panel || panelWidth <= 0) return;
    const Vector3 pixel = slgui::eventPixels(event);
    // With the panel's left edge at 100 and a width of 200, a pointer at 170 gives 35. A drag to
    // 350 gives 125, which setValue holds to 100.
    setValue((pixel.x - panel->getDerivedLeft(true)) / panelWidth * 100.0f);
    if (fill) fill->setMaterialName(highlightName);
    const std::vector<CSLPgSlSubscriber*> told = subscribers;  // a subscriber may add another
    // The stored value is read anew for each subscriber, so one that corrects the slider, as the
    // economy control does, passes its correction on to the next.
    for (CSLPgSlSubscriber* s : told) s->onValueChanged(this, value);
}

void CSLProgressSlider::mouseEntered(gui_elements::MouseEvent&)
{
    if (fill) fill->setMaterialName(highlightName);
}

void CSLProgressSlider::mouseExited(gui_elements::MouseEvent&)
{
    if (fill) fill->setMaterialName(barName);
}

// --- the shares

namespace slgui {

std::vector<int> ShareTexts(const std::vector<float>& values, const std::vector<bool>& locked)
{
    std::vector<int> shares;
    // Adding 0.5 and truncating rounds halves up, so the sum can miss 100 either way: 33.5, 33.5
    // and 33 become 34, 34 and 33, which is 101, and the loop takes the first back to 33.
    for (float v : values) shares.push_back(int(v + 0.5f));
    int sum = std::accumulate(shares.begin(), shares.end(), 0);
    while (sum != 100) {
        bool moved = false;
        for (size_t i = 0; i < shares.size() && sum != 100; ++i) {
            // A lock list shorter than the values leaves the remaining values unlocked.
            if (i < locked.size() && locked[i]) continue;
            if (sum < 100 && shares[i] < 100) {
                ++shares[i];
                ++sum;
                moved = true;
            } else if (sum > 100 && shares[i] > 0) {
                --shares[i];
                --sum;
                moved = true;
            }
        }
        // A pass that changes nothing would repeat forever, as with an empty list or with every
        // share locked; the shares are then returned with the sum they have.
        if (!moved) break;
    }
    return shares;
}

}  // namespace slgui

// --- the city's economy control

CSLCityEconom3Slider::CSLCityEconom3Slider(const std::string& life, const std::string& industry, const std::string& education,
                                           const std::string& lifeLock, const std::string& industryLock, const std::string& educationLock)
    : locks{lifeLock, industryLock, educationLock}
{
    const std::string names[] = {life, industry, education};
    for (int i = 0; i < 3; ++i) {
        sliders.push_back(std::make_unique<CSLProgressSlider>(names[i], kBarMaterials[i], kHighlightMaterials[i], true));
        sliders.back()->addThumb(kThumbMaterials[i], kThumbWidth, kThumbHeight);
        sliders.back()->addSubscriber(this);
    }
    // The starting shares add up to 100, and as setValue notifies nobody, no city is written here.
    sliders[0]->setValue(50);
    sliders[1]->setValue(35);
    sliders[2]->setValue(15);
    updateTexts();
    for (const std::string& box : locks) slgui::listenActions(box, this, true);
}

CSLCityEconom3Slider::~CSLCityEconom3Slider()
{
    for (const std::string& box : locks) slgui::listenActions(box, this, false);
    sliders.clear();
}

bool CSLCityEconom3Slider::isLocked(int i) const { return slgui::isPressed(locks[size_t(i)]); }

void CSLCityEconom3Slider::setEnabled(bool on)
{
    enabled = on;
    for (auto& s : sliders) s->setEnabled(on);
}

void CSLCityEconom3Slider::loadFromCity()
{
    // Without a city the bars keep their values and only the texts are refreshed.
    if (city) {
        const CCityFactors& f = city->getFactors();
        sliders[0]->setValue(f.LifeQuality);
        sliders[1]->setValue(f.Industry);
        sliders[2]->setValue(f.Education);
    }
    updateTexts();
}

void CSLCityEconom3Slider::applyTo(SLCity& target, float life, float industry, float education)
{
    CCityFactors& f = target.getFactors();
    f.setLifeQuality(life);
    f.setIndustry(industry);
    f.setEducation(education);
    // Population is a plain field without a setter call here, so it is held to its range by hand
    // after the shares are set.
    f.Population = std::clamp(f.Population, 0.0f, 10000.0f);
}

void CSLCityEconom3Slider::applyToCity()
{
    if (city) applyTo(*city, sliders[0]->getValue(), sliders[1]->getValue(), sliders[2]->getValue());
}

void CSLCityEconom3Slider::updateTexts()
{
    shown = slgui::ShareTexts({sliders[0]->getValue(), sliders[1]->getValue(), sliders[2]->getValue()},
                              {isLocked(0), isLocked(1), isLocked(2)});
    for (int i = 0; i < 3; ++i)
        if (gui_elements::GuiElement* text = slgui::element(locks[size_t(i)] + "_txtval"))
            text->setCaption(std::to_wstring(shown[size_t(i)]) + L"%");
}

void CSLCityEconom3Slider::onValueChanged(CSLProgressSlider* moved, float x)
{
    int m = -1;
    for (int i = 0; i < 3; ++i)
        if (sliders[size_t(i)].get() == moved) m = i;
    if (m < 0) return;
    // The two bars that were not moved, in ascending order: moving 0 gives 1 and 2, moving 1 gives
    // 0 and 2, moving 2 gives 0 and 1.
    const int ia = m == 0 ? 1 : 0, ib = m == 2 ? 1 : 2;
    float a = sliders[size_t(ia)]->getValue(), b = sliders[size_t(ib)]->getValue();
    const bool lockA = isLocked(ia), lockB = isLocked(ib);
    if (!lockA && !lockB) {
        std::vector<float> rest{a, b};
        // Moving life quality from 50 to 60 leaves 40 for the other two to share.
        slgui::DistributeToSum(rest, 100.0f - x, 0.0f, 100.0f);
        a = rest[0];
        b = rest[1];
    } else if (lockA != lockB) {
        const float locked = lockA ? a : b;
        // A reference, so the subtraction below changes a or b itself. From 50/35/15 with
        // education locked, life quality moved to 90 has an excess of 40, of which industry can
        // give 35; the result is 85/0/15. Moved to 30 instead, the excess is -20 and industry
        // grows to 55.
        float& free = lockA ? b : a;
        // The free share gives way down to 0; past that the moved slider stops at 100 less the locked share.
        const float excess = std::min(x + a + b - 100.0f, free);
        free -= excess;
        x = 100.0f - locked - free;
    }
    float values[3];
    values[m] = x;
    values[ia] = a;
    values[ib] = b;
    for (int i = 0; i < 3; ++i) sliders[size_t(i)]->setValue(values[i]);

    SLPanelsFace& shell = SLPanelsFace::get();
    const SLCityManager* cities = SLCityManager::getInstance();
    if (city && cities && shell.isCtrlShiftHeld()) {
        std::vector<SLCity*> touched;
        if (shell.isDebugMode()) {
            for (int id = 0; id < cities->getCityCount(); ++id)
                if (SLCity* c = cities->getCityById(id)) touched.push_back(c);
        } else {
            const SLPlayer* owner = city->getPlayer();
            // A city without an owner leaves the list empty: nothing is written, and the reload
            // below puts the bars back to the city's own shares.
            if (owner) cities->getCitiesOfPlayer(owner->getId(), touched);
        }
        for (SLCity* c : touched) applyTo(*c, values[0], values[1], values[2]);
    } else {
        applyToCity();
    }
    // The bars take what the city now holds, not what was asked for, and the texts follow.
    loadFromCity();
    if (const SLMiddlePanel* middle = SLMiddlePanel::getInstance())
        if (CSLMiddlePanelBase* page = middle->getPage(SLMiddlePanel::KindCity)) page->Update();
}

void CSLCityEconom3Slider::actionPerformed(ActionEvent* event)
{
    if (!event || !city) return;
    const auto pressed = std::find(locks.begin(), locks.end(), event->command);
    if (pressed == locks.end()) return;
    // Leaves at most one box checked after a click, which is the case the single-lock branch of
    // onValueChanged handles.
    for (const std::string& box : locks) {
        if (box == *pressed) continue;
        if (auto* check = gui_elements::findGameElement<gui_elements::CCheckBoxGuiElement>(box)) check->setState(false, false, nullptr);
        if (gui_elements::GuiElement* text = slgui::element(box + "_txtval")) text->setColour(kFreeColour);
    }
    if (gui_elements::GuiElement* text = slgui::element(*pressed + "_txtval"))
        text->setColour(slgui::isPressed(*pressed) ? kLockedColour : kFreeColour);
}
