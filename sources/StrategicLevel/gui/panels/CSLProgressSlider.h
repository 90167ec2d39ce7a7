/** @file CSLProgressSlider.h A bar showing 0 to 100 as a filled share of a panel, set by clicks and drags; and the city's three-share economy control built of three. */
#pragma once

#include "StrategicLevel/map/map/SLShares.h"
#include "gui/EventListeners.h"
#include "gui/game/GamePanel.h"

#include <memory>
#include <string>
#include <vector>

class CSLProgressSlider;
class SLCity;

namespace gui_elements {
class Material;
}

/// Told of a slider's value when the player moves it.
class CSLPgSlSubscriber {
public:
    virtual ~CSLPgSlSubscriber() = default;
    virtual void onValueChanged(CSLProgressSlider* slider, float value) = 0;
};

/**
 * A horizontal bar over a panel: the fill element (panel name + "_perc") covers the value's share
 * of the panel's width and shows its material cut, not stretched, at that share; an optional round
 * thumb (panel name + "_slider") sits centred on the fill's right end. An interactive slider takes
 * its value from clicks and drags while enabled and tells its subscribers; setValue tells nobody.
 *
 * Owns: private copies of its two materials (a new name per slider) and the fill and thumb
 * elements. Borrows: the panel and the subscribers. A new slider is enabled.
 */
class CSLProgressSlider : public CSLBasePanel {
public:
    CSLProgressSlider(const std::string& elementName, const std::string& barMaterial, const std::string& highlightMaterial,
                      bool interactive);
    ~CSLProgressSlider() override;

    /// Held to [0, 100]; the fill, the materials' cut and the thumb follow.
    void setValue(float value);
    float getValue() const { return value; }
    void addThumb(const std::string& material, float width, float height);
    void addSubscriber(CSLPgSlSubscriber* subscriber) { subscribers.push_back(subscriber); }
    void setEnabled(bool on) { enabled = on; }
    bool isEnabled() const { return enabled; }
    /// The value under the pointer, the highlight look, then every subscriber told (nothing while disabled).
    void setFromMouse(gui_elements::MouseEvent& event);

    void mouseClicked(gui_elements::MouseEvent& event) override { setFromMouse(event); }
    void mousePressed(gui_elements::MouseEvent& event) override { setFromMouse(event); }
    void mouseDragged(gui_elements::MouseEvent& event) override { setFromMouse(event); }
    void mouseEntered(gui_elements::MouseEvent& event) override;
    void mouseExited(gui_elements::MouseEvent& event) override;

    gui_elements::GuiElement* getFill() const { return fill; }
    gui_elements::GuiElement* getThumb() const { return thumb; }
    const std::string& getBarMaterialName() const { return barName; }
    const std::string& getHighlightMaterialName() const { return highlightName; }

private:
    void cut(const std::string& material, float loadedRight, float share);

    std::string barName, highlightName;
    float barRight = 1, highlightRight = 1;  ///< the right texture coordinates as loaded
    float barLeft = 0, highlightLeft = 0;
    float panelWidth = 0, panelHeight = 0;
    float value = 0;
    gui_elements::GuiElement* fill = nullptr;
    gui_elements::GuiElement* thumb = nullptr;
    std::vector<CSLPgSlSubscriber*> subscribers;
    bool interactive;
    bool enabled = true;
};

namespace slgui {
using slmap::DistributeToSum;
/// The slider values as whole percent summing to 100: rounded, then moved one unit a pass (first to third, locked ones skipped).
std::vector<int> ShareTexts(const std::vector<float>& values, const std::vector<bool>& locked);
}  // namespace slgui

/**
 * The city page's economy control: the shares of life quality, industry and education, always
 * 100 in sum, each with a lock box (its value text box name + "_txtval") that keeps it while the
 * other two move; checking one lock unchecks the others. Moving a slider with both Ctrl and Shift
 * held gives the shares to every city of the city's owner (of every player in debug mode).
 *
 * Owns: the three sliders. Borrows: the city (none: the locks do nothing).
 */
class CSLCityEconom3Slider : public CSLPgSlSubscriber, public gui_elements::ActionListener {
public:
    CSLCityEconom3Slider(const std::string& life, const std::string& industry, const std::string& education, const std::string& lifeLock,
                         const std::string& industryLock, const std::string& educationLock);
    ~CSLCityEconom3Slider() override;

    void setCity(SLCity* city) { this->city = city; }
    void setEnabled(bool on);
    void loadFromCity();
    void applyToCity();
    void updateTexts();
    void onValueChanged(CSLProgressSlider* slider, float value) override;
    void actionPerformed(ActionEvent* event) override;

    CSLProgressSlider& slider(int i) const { return *sliders[size_t(i)]; }
    /// The shares the texts show, whole percent.
    const std::vector<int>& getShownShares() const { return shown; }

private:
    bool isLocked(int i) const;
    static void applyTo(SLCity& city, float life, float industry, float education);

    std::vector<std::unique_ptr<CSLProgressSlider>> sliders;
    std::vector<std::string> locks;
    std::vector<int> shown;
    SLCity* city = nullptr;
    bool enabled = true;
};
