/** @file FlyPanelGuiElement.h Panels the player drags across the screen with the mouse. */
#pragma once

#include <algorithm>
#include <string>

#include "gui/widgets/BorderPanelGuiElement.h"
#include "gui/widgets/PanelGuiElement.h"

namespace gui_elements {

/**
 * Dragging behaviour over a panel class P: a press of any button on the panel starts a
 * drag, every drag step moves the panel by the pointer's movement, the release ends it.
 * With "stay on screen" the panel never leaves the screen; a relative-metrics panel is
 * always kept from running past the right and bottom edges, since relative positions past
 * 1 have no meaning on any screen size.
 *
 * The panel is its own listener; it adds itself to its own chains when built and leaves
 * them before its element part goes. The type name stays P's ("Panel", "BorderPanel"),
 * so scripts and widgets that test it see the plain panel. Owns nothing beyond P.
 */
template <class P>
class CFlyEngine : public P, public MouseMotionListener, public MouseListener {
public:
    CFlyEngine(const std::string& name, const std::string& flyTypeName) : P(name)
    {
        if (this->createParamTable("CClass" + flyTypeName)) {
            P::addBaseParameters();
            static const CmdStayOnScreen stay;  // one per panel class
            StringInterface::addParameter(this->getParamTable(),
                                          {"stay_on_screen", "Stay on screen while moving", PT_BOOL}, &stay);
        }
        GuiElement::addListener(static_cast<MouseListener*>(this));
        this->addMotionListener(static_cast<MouseMotionListener*>(this));
    }
    ~CFlyEngine() override
    {
        GuiElement::removeListener(static_cast<MouseListener*>(this));
        this->removeMotionListener(static_cast<MouseMotionListener*>(this));
    }

    void mousePressed(MouseEvent& event) override
    {
        storePointerPosition(event);
        m_dragging = true;  // every button drags
    }
    void mouseReleased(MouseEvent&) override
    {
        m_dragging = false;
        this->invalidate();
        this->update();
    }
    void mouseDragged(MouseEvent& event) override
    {
        if (m_dragging) {
            float x = 0, y = 0;
            pointerPosition(event, x, y);
            moveBy(x - m_lastX, y - m_lastY);
            storePointerPosition(event);
        }
        this->invalidate();
        this->update();
    }
    void mouseMoved(MouseEvent&) override {}
    void mouseClicked(MouseEvent&) override {}
    void mouseEntered(MouseEvent&) override {}
    void mouseExited(MouseEvent&) override {}

    /// Remembers the pointer in the panel's metrics units.
    void storePointerPosition(const MouseEvent& event) { pointerPosition(event, m_lastX, m_lastY); }

    /// Moves the panel by (dx, dy) in its metrics units, kept on screen as described above.
    void moveBy(float dx, float dy)
    {
        float x = this->getLeft() + dx, y = this->getTop() + dy;
        const float w = this->getWidth(), h = this->getHeight();
        if (m_stayOnScreen) {
            x = std::max(x, 0.0f);
            y = std::max(y, 0.0f);
        }
        // Right and bottom after left and top: a panel larger than the screen keeps its
        // right and bottom edges on the screen.
        if (this->getMetricsMode() == GMM_RELATIVE) {
            if (x + w > 1.0f) x = 1.0f - w;
            if (y + h > 1.0f) y = 1.0f - h;
        } else if (m_stayOnScreen) {
            const float W = viewportWidthF(), H = viewportHeightF();
            if (x + w > W) x = W - w;
            if (y + h > H) y = H - h;
        }
        this->setPosition(x, y);
    }

    bool getStayOnScreen() const { return m_stayOnScreen; }
    void setStayOnScreen(bool on) { m_stayOnScreen = on; }
    bool isDragging() const { return m_dragging; }

    /// "stay_on_screen": "true" or "1" keep the panel on screen.
    class CmdStayOnScreen : public ParamCommand {
    public:
        std::string doGet(const StringInterface* target) const override
        {
            return paramBoolText(dynamic_cast<const CFlyEngine*>(target)->getStayOnScreen());
        }
        void doSet(StringInterface* target, const std::string& value) const override
        {
            dynamic_cast<CFlyEngine*>(target)->setStayOnScreen(paramTextIsTrue(value));
        }
    };

private:
    void pointerPosition(const MouseEvent& event, float& x, float& y) const
    {
        x = event.position[0];
        y = event.position[1];
        if (this->getMetricsMode() == GMM_PIXELS) {
            x *= viewportWidthF();
            y *= viewportHeightF();
        }
    }

    bool m_stayOnScreen = true;
    float m_lastX = 0, m_lastY = 0;
    bool m_dragging = false;
};

/// "FlyPanel": a plain panel that can be dragged.
class CFlyPanelGuiElement : public CFlyEngine<PanelGuiElement> {
public:
    static inline const std::string TypeName = "FlyPanel";
    explicit CFlyPanelGuiElement(const std::string& name) : CFlyEngine<PanelGuiElement>(name, TypeName) {}
};

/// "FlyBorderPanel": a border panel that can be dragged.
class CFlyBorderPanelGuiElement : public CFlyEngine<BorderPanelGuiElement> {
public:
    static inline const std::string TypeName = "FlyBorderPanel";
    explicit CFlyBorderPanelGuiElement(const std::string& name) : CFlyEngine<BorderPanelGuiElement>(name, TypeName) {}
};

}  // namespace gui_elements
