/** @file GameProgressBars.h Progress shown with existing elements: a thermometer, a revealed bar picture, a named progress bar and its script class. */
#pragma once

#include <string>

#include "core/memory/Singleton.h"
#include "engine/script/ScriptClass.h"
#include "gui/game/ElementRef.h"

namespace gui_elements {
class Material;
class Overlay;
class ProgressBarGuiElement;
}  // namespace gui_elements

/**
 * Makes an element grow upwards from its bottom edge in proportion to a percentage.
 * The element's geometry at construction is given back by the destructor. An element
 * that does not exist is logged at construction and the bar does nothing.
 */
class ThermometerBar {
public:
    explicit ThermometerBar(const std::string& elementName);
    virtual ~ThermometerBar();
    ThermometerBar(const ThermometerBar&) = delete;
    ThermometerBar& operator=(const ThermometerBar&) = delete;

    /// Height = percent of the full height, bottom edge kept; the percentage is not clamped.
    void setValue(float percent);
    gui_elements::GuiElement* getElement() const { return m_element.get(); }

private:
    gui_elements::ElementRef<> m_element;
    float m_bottom = 0;
    float m_fullHeight = 0;
    float m_savedLeft = 0, m_savedTop = 0, m_savedWidth = 0, m_savedHeight = 0;
};

/**
 * Clips an element and its texture window to a percentage, horizontally or vertically, so
 * that the bar picture is revealed rather than stretched: the left (or upper) part of the
 * picture shows at its own scale. The texture window is that of the first texture unit of
 * the element's material; the destructor gives the element its full size and the material
 * its window back. A missing element or material is logged and leaves that part alone.
 */
class SpecProgressBar {
public:
    /// Places and sizes the element and gives it the material; that size is 100 %.
    SpecProgressBar(const std::string& elementName, const std::string& materialName, int left, int top, int width,
                    int height);
    /// Gives the element the material; its current size is 100 %.
    SpecProgressBar(const std::string& elementName, const std::string& materialName);
    /// As above with the base material, then a clone of it under newMaterialName, so no other element shares the window.
    SpecProgressBar(const std::string& elementName, const std::string& baseMaterialName,
                    const std::string& newMaterialName);
    virtual ~SpecProgressBar();
    SpecProgressBar(const SpecProgressBar&) = delete;
    SpecProgressBar& operator=(const SpecProgressBar&) = delete;

    /// Percent clamped to [0, 100]; a value that is not a number counts as 100.
    void setValue(float percent);
    /// Another material: the current one gets its window back first. The same name changes nothing.
    void setMaterial(const std::string& materialName);

    bool horizontal = true;  ///< an owner clears it to make the bar vertical

    gui_elements::GuiElement* getElement() const { return m_element.get(); }
    float getFullWidth() const { return m_fullWidth; }
    float getFullHeight() const { return m_fullHeight; }

private:
    void bindElement(const std::string& elementName, const std::string& materialName);
    gui_elements::Material* currentMaterial() const;
    void readWindow();
    void writeWindow(float l, float t, float r, float b) const;

    float m_windowL = 0, m_windowT = 0, m_windowR = 1, m_windowB = 1;
    float m_fullWidth = 0, m_fullHeight = 0;
    gui_elements::ElementRef<> m_element;
};

/**
 * Drives a progress bar element of an overlay by name and can centre it on the screen.
 * A bar whose element is not found stays inert (one ERROR at construction). The overlay
 * belongs to the overlay manager, the element to the registry; a deleted element is forgotten.
 */
class CProgressBar {
public:
    /// Draws one frame of the interface holding only this overlay, for progress shown while the game is busy.
    using FrameDrawer = void (*)(gui_elements::Overlay* overlay);

    CProgressBar(gui_elements::Overlay* overlay, const std::string& elementName);
    CProgressBar(gui_elements::Overlay* overlay, const std::string& elementName, int width, int height, float left,
                 float top);
    /// Hides the overlay and sets the bar back to 0.
    ~CProgressBar();
    CProgressBar(const CProgressBar&) = delete;
    CProgressBar& operator=(const CProgressBar&) = delete;

    void bind();
    void show();
    bool isShown() const;
    void hide();
    /// Width w; the left edge becomes 2 below 200, else w × 0.01.
    void setWidth(int w);
    void setHeight(int h);
    void setDimensions(int w, int h);
    /// A value of 0 asks for centring in that direction at the next update.
    void setLeft(float x);
    void setTop(float y);
    void setPosition(float x, float y);
    void setText(const std::wstring& text);
    /// Serves the centring requests, moves the bar (to at most 0.95 unless toEnd) and, when asked, draws a frame now.
    void update(float value, bool add, bool toEnd, bool drawNow);

    gui_elements::ProgressBarGuiElement* getElement() const { return m_element.get(); }
    gui_elements::Overlay* getOverlay() const { return m_overlay; }
    const std::string& getElementName() const { return m_elementName; }
    bool isCentringHorizontally() const { return m_centreHorizontally; }
    bool isCentringVertically() const { return m_centreVertically; }

    /// The application installs the frame drawer (its scene manager's frame with the GUI pass); answers the previous one.
    static FrameDrawer setFrameDrawer(FrameDrawer drawer);

private:
    gui_elements::ElementRef<gui_elements::ProgressBarGuiElement> m_element;
    gui_elements::Overlay* m_overlay;
    bool m_centreHorizontally = false;
    bool m_centreVertically = false;
    std::string m_elementName;
};

/**
 * The script class of CProgressBar: "set_dimensions" (int, int), "set_position" (x, y; 0
 * centres), "update_progress" (value, add; drawn at once, stops at 0.95) and "set_visible".
 * Arguments of another type raise "bad argument"; a script object whose bar is gone raises
 * an error naming the method. One instance at most; the methods exist while it lives.
 */
class CProgressBarSC : public ScriptMgr::ScriptClass<CProgressBar>, public OCC::Singleton<CProgressBarSC> {
public:
    CProgressBarSC();

    void setDimensions(LuaPlus::LuaObject self, int width, int height);
    void setPosition(LuaPlus::LuaObject self, float x, float y);
    void updateProgress(LuaPlus::LuaObject self, float value, bool add);
    void setVisible(LuaPlus::LuaObject self, bool visible);

private:
    static CProgressBar* barOf(const LuaPlus::LuaObject& self, const char* method);
};
