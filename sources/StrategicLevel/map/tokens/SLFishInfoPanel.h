/** @file SLFishInfoPanel.h The small panels over the map's tokens and the manager that owns them. */
#pragma once

#include "core/maths/Vector.h"
#include "core/memory/Singleton.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CBaseCamera;

namespace gui_elements {
class GuiElement;
class Overlay;
}  // namespace gui_elements

/**
 * A panel over a city, person or fortification token: a GUI element made from a template and added
 * to a named overlay. The element is made at the first show (or create) and dropped with the panel;
 * hiding keeps it. A concrete panel fills it (update) and hands its anchor on the map to
 * placeAtWorldPoint, which moves the element to where the anchor lies on the screen.
 *
 * Two things decide whether the element shows: whether the panel is wanted (show / hide, the concrete
 * panel's own choice in update) and, while a projection is set, whether its anchor was last placed on
 * the screen. A wanted panel whose token is off the screen stays hidden however often it is shown
 * again, and a wanted panel not yet placed does not show at its template's place.
 */
class SLFishInfoPanel {
public:
    enum Kind { KindCity = 0, KindPerson = 1, KindFort = 2, KindCount = 3 };
    /// Screen position of a map point; false when it is not on the screen.
    using Projection = std::function<bool(const Vector3& point, float& x, float& y)>;

    SLFishInfoPanel(std::string elementName, std::string templateName, const std::string& overlayName);
    virtual ~SLFishInfoPanel();
    SLFishInfoPanel(const SLFishInfoPanel&) = delete;
    SLFishInfoPanel& operator=(const SLFishInfoPanel&) = delete;

    virtual void create();
    /// Places the panel over its token.
    virtual void updatePosition() = 0;
    /// Refreshes what the panel shows and whether it is shown.
    virtual void update() = 0;
    virtual void show();
    virtual void hide();

    const std::string& getElementName() const { return m_elementName; }
    gui_elements::GuiElement* getElement() const { return m_element; }
    /// Whether the element shows now.
    bool isShown() const;
    /// Whether the panel asked to be shown, wherever its token is.
    bool isWanted() const { return m_wanted; }

    /// The projection the panels use (the host's camera); without one panels stay where their template puts them.
    static void setProjection(Projection projection);
    /**
     * A camera's projection to window pixels (origin top-left) for a window of the size given, as the
     * camera stands now: false for a point behind the eye, before the near plane, past the far plane or
     * outside the window.
     */
    static Projection cameraProjection(const CBaseCamera& camera, float width, float height);

protected:
    void placeAtWorldPoint(const Vector3& point);

private:
    void applyVisibility();

    bool m_wanted = false;
    bool m_onScreen = false;  ///< where the last placing found the anchor
    std::string m_elementName;
    std::string m_templateName;
    gui_elements::Overlay* m_overlay;
    gui_elements::GuiElement* m_element = nullptr;
};

/**
 * Owns every token info panel in three lists, one per kind (0 city, 1 person, 2 fortification),
 * updates and positions them once a frame, kind 0 first, each list in creation order.
 *
 * The concrete panels come from makers that the strategic interface installs per kind; a kind
 * without a maker makes no panel (the request is recorded in `requests`).
 */
class SLFishInfoPanelManager : public OCC::Singleton<SLFishInfoPanelManager> {
public:
    /// Makes a kind's panel for an object (given as the caller's pointer); null for none.
    using Maker = std::function<SLFishInfoPanel*(const void* object)>;

    SLFishInfoPanelManager();
    ~SLFishInfoPanelManager() override;

    void setMaker(int kind, Maker maker);
    /// A new panel of the kind for the object, listed; null without a maker or when the maker makes none.
    SLFishInfoPanel* createInfo(int kind, const void* object);
    /// Takes over a panel made elsewhere into the kind's list.
    SLFishInfoPanel* addInfo(int kind, SLFishInfoPanel* panel);
    /// Deletes the panel from the first list that holds it; a null or unknown panel changes nothing.
    void removeInfo(SLFishInfoPanel* panel);
    void update();
    void updatePosition();
    void showAll(int kind, bool on);
    /// Whether the kind's overlay ("SL_CityInfo", "SLPersonInfo", "SLFortInfo") exists and is shown.
    static bool isInfoOverlayVisible(int kind);
    static const char* overlayName(int kind);
    const std::vector<std::unique_ptr<SLFishInfoPanel>>& getPanels(int kind) const { return m_panels[kind]; }

    std::vector<std::string> requests;  ///< kinds asked for without a maker ("city", "person", "fort")

private:
    static constexpr int kKinds = SLFishInfoPanel::KindCount;
    std::vector<std::unique_ptr<SLFishInfoPanel>> m_panels[kKinds];
    Maker m_makers[kKinds];
};
