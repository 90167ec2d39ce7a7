/*
 * Turns numbers into visible progress by changing elements that already exist: one bar resizes its
 * element, one clips size and texture window together, and one drives a progress widget that
 * scripts can reach too. The first two record the full geometry at construction, compute each new
 * value from that record rather than from the current size, and put it back when destroyed. A
 * missing or deleted element leaves m_element null, and operations on it then do nothing. A script
 * object holds a pointer to its progress bar, which the bar's destructor withdraws.
 */
#include "gui/game/GameProgressBars.h"

#include <cmath>

#include "core/diag/LogStream.h"
#include "engine/script/ScriptManager.h"
#include "gui/GuiHost.h"
#include "gui/drawing/Material.h"
#include "gui/overlays/Overlay.h"
#include "gui/widgets/ProgressBarGuiElement.h"

using gui_elements::GuiElement;

namespace {

// Shared by all CProgressBar objects; while it is null, update moves the bar but draws no frame.
CProgressBar::FrameDrawer progressFrameDrawer = nullptr;

gui_elements::TextureUnit* barTextureUnit(gui_elements::Material* material)
{
    return material ? material->getFirstTextureUnit() : nullptr;
}

}  // namespace

// --- thermometer

ThermometerBar::ThermometerBar(const std::string& elementName)
{
    m_element.reset(gui_elements::findGameElement(elementName));
    if (!m_element) {
        gui_elements::reportMissingElement("ThermometerBar::ThermometerBar", elementName);
        return;
    }
    m_savedLeft = m_element->getLeft();
    m_savedTop = m_element->getTop();
    m_savedWidth = m_element->getWidth();
    m_savedHeight = m_element->getHeight();
    // The full height and the bottom edge are taken once, before any value is set, so repeated
    // setValue calls cannot drift.
    m_fullHeight = m_savedHeight;
    m_bottom = m_savedTop + m_savedHeight;
}

ThermometerBar::~ThermometerBar()
{
    if (!m_element) return;
    m_element->setPosition(m_savedLeft, m_savedTop);
    m_element->setDimensions(m_savedWidth, m_savedHeight);
}

void ThermometerBar::setValue(float percent)
{
    if (!m_element) return;
    // With top 100 and height 200 the bottom is 300; 25 percent gives h = 50 and top 250, so the
    // lower edge stays at 300.
    const float h = percent * 0.01f * m_fullHeight;
    m_element->setTop(m_bottom - h);
    m_element->setHeight(h);
}

// --- revealed bar picture

SpecProgressBar::SpecProgressBar(const std::string& elementName, const std::string& materialName, int left, int top,
                                 int width, int height)
{
    m_element.reset(gui_elements::findGameElement(elementName));
    if (!m_element) {
        gui_elements::reportMissingElement("SpecProgressBar::SpecProgressBar", elementName);
        return;
    }
    m_element->setPosition(float(left), float(top));
    m_element->setDimensions(float(width), float(height));
    m_element->setMaterialName(materialName);
    m_fullWidth = float(width);
    m_fullHeight = float(height);
    // Must follow setMaterialName, because the window is looked up through the element's current
    // material name.
    readWindow();
}

SpecProgressBar::SpecProgressBar(const std::string& elementName, const std::string& materialName)
{
    bindElement(elementName, materialName);
    readWindow();
}

SpecProgressBar::SpecProgressBar(const std::string& elementName, const std::string& baseMaterialName,
                                 const std::string& newMaterialName)
{
    bindElement(elementName, baseMaterialName);
    if (!m_element) return;
    gui_elements::MaterialManager* materials = gui_elements::MaterialManager::instance();
    gui_elements::Material* base = materials ? materials->getMaterial(baseMaterialName) : nullptr;
    // Only a successful clone replaces the base material; otherwise the element stays on the base.
    // The window is read after the switch, so the saved values belong to the material that
    // setValue will write to.
    if (base && base->clone(newMaterialName)) m_element->setMaterialName(newMaterialName);
    readWindow();
}

// Does not read the texture window, since the cloning constructor still changes the material
// afterwards; each caller does that as its last step.
void SpecProgressBar::bindElement(const std::string& elementName, const std::string& materialName)
{
    m_element.reset(gui_elements::findGameElement(elementName));
    if (!m_element) {
        gui_elements::reportMissingElement("SpecProgressBar::SpecProgressBar", elementName);
        return;
    }
    m_element->setMaterialName(materialName);
    m_fullWidth = m_element->getWidth();
    m_fullHeight = m_element->getHeight();
}

SpecProgressBar::~SpecProgressBar()
{
    if (!m_element) return;
    m_element->setDimensions(m_fullWidth, m_fullHeight);
    // Goes to the material the element names now; setMaterial keeps the saved window in step with
    // it.
    writeWindow(m_windowL, m_windowT, m_windowR, m_windowB);
}

gui_elements::Material* SpecProgressBar::currentMaterial() const
{
    gui_elements::MaterialManager* materials = gui_elements::MaterialManager::instance();
    return materials && m_element ? materials->getMaterial(m_element->getMaterialName()) : nullptr;
}

void SpecProgressBar::readWindow()
{
    // Without a texture unit the saved window keeps its former values, initially 0 to 1, and
    // writeWindow skips the material too. A missing element has been reported already, so it is
    // not logged again here.
    gui_elements::TextureUnit* unit = barTextureUnit(currentMaterial());
    if (!unit) {
        if (m_element) {
            std::ostream& log = OCC::LogStream::beginEntry("WARNING");
            log << "SpecProgressBar::SpecProgressBar: material \"" << m_element->getMaterialName()
                << "\" has no texture unit; the bar only changes its size";
            OCC::LogStream::endl(log);
        }
        return;
    }
    m_windowL = unit->m_u0;
    m_windowT = unit->m_v0;
    m_windowR = unit->m_u1;
    m_windowB = unit->m_v1;
}

void SpecProgressBar::writeWindow(float l, float t, float r, float b) const
{
    gui_elements::TextureUnit* unit = barTextureUnit(currentMaterial());
    if (!unit) return;
    unit->m_u0 = l;
    unit->m_v0 = t;
    unit->m_u1 = r;
    unit->m_v1 = b;
}

void SpecProgressBar::setValue(float percent)
{
    if (!m_element) return;
    if (!(percent < 100)) percent = 100;  // NaN counts as full
    if (percent < 0) percent = 0;
    const float a = percent * 0.01f;
    if (horizontal) {
        // With a window from 0.25 to 0.75 and a full width of 200, 50 percent moves the right edge
        // to 0.25 + 0.5 × 0.5 = 0.5 and the width to 100: half the picture on half the width, so
        // the scale is unchanged.
        writeWindow(m_windowL, m_windowT, m_windowL + a * (m_windowR - m_windowL), m_windowB);
        m_element->setWidth(a * m_fullWidth);
    } else {
        writeWindow(m_windowL, m_windowT, m_windowR, m_windowT + a * (m_windowB - m_windowT));
        m_element->setHeight(a * m_fullHeight);
    }
    // The window was changed on the texture unit, not through the element, so the element has to
    // be told.
    m_element->invalidate();
}

void SpecProgressBar::setMaterial(const std::string& materialName)
{
    if (!m_element || materialName == m_element->getMaterialName()) return;
    // Both window calls find the material by the element's current name, so the old one must be
    // restored before the name changes and the new one read after it.
    writeWindow(m_windowL, m_windowT, m_windowR, m_windowB);
    m_element->setMaterialName(materialName);
    readWindow();
}

// --- progress bar by name

CProgressBar::CProgressBar(gui_elements::Overlay* overlay, const std::string& elementName)
    : m_overlay(overlay), m_elementName(elementName)
{
    bind();
}

CProgressBar::CProgressBar(gui_elements::Overlay* overlay, const std::string& elementName, int width, int height,
                           float left, float top)
    : CProgressBar(overlay, elementName)
{
    if (!m_element) return;
    setWidth(width);
    m_element->setHeight(float(height));
    // Comes after setWidth, which moves the left edge as well. With left 0 that edge stays until
    // update centres the bar.
    setPosition(left, top);
}

CProgressBar::~CProgressBar()
{
    // Done before the element test, because a bar that never found its element may still be known
    // to scripts.
    if (CProgressBarSC* scripts = CProgressBarSC::getInstance()) scripts->forgetObject(this);
    if (!m_element) return;
    // A non-null m_element implies a non-null m_overlay, since bind looks nothing up without an
    // overlay; show, hide and isShown rely on this too.
    m_overlay->hide();
    m_element->setProgress(0, false, false);
}

// Returning the previous drawer lets a caller install one for a while and then put the old one
// back.
CProgressBar::FrameDrawer CProgressBar::setFrameDrawer(FrameDrawer drawer)
{
    FrameDrawer previous = progressFrameDrawer;
    progressFrameDrawer = drawer;
    return previous;
}

void CProgressBar::bind()
{
    if (!m_overlay || m_elementName.empty()) return;
    // The lookup also gives null when the name belongs to an element of another type, and that is
    // logged the same way. A null overlay or an empty name returned earlier without a log entry.
    m_element.reset(gui_elements::findGameElement<gui_elements::ProgressBarGuiElement>(m_elementName));
    if (m_element) return;
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << "can not get progressbar!!! " << m_elementName;
    OCC::LogStream::endl(log);
}

void CProgressBar::show()
{
    if (m_element) m_overlay->show();
}

bool CProgressBar::isShown() const { return m_element && m_overlay->isVisible(); }

void CProgressBar::hide()
{
    if (!m_element) return;
    m_overlay->hide();
    // Sets the progress to 0 so that the next show starts empty; it also serves any centring
    // request still waiting.
    update(0, false, false, false);
}

void CProgressBar::setWidth(int w)
{
    if (!m_element) return;
    m_element->setWidth(float(w));
    // The two cases meet at 200, where both give 2; a width of 500 gives 5. This overwrites an
    // earlier setLeft, so set the position after the width.
    m_element->setLeft(w < 200 ? 2.0f : float(w) * 0.01f);
}

void CProgressBar::setHeight(int h)
{
    if (m_element) m_element->setHeight(float(h));
}

void CProgressBar::setDimensions(int w, int h)
{
    setWidth(w);
    setHeight(h);
}

void CProgressBar::setLeft(float x)
{
    if (!m_element) return;
    // Zero is a request, not a coordinate. Centring waits for update, so a width set in between
    // still counts.
    if (x != 0)
        m_element->setLeft(x);
    else
        m_centreHorizontally = true;
}

void CProgressBar::setTop(float y)
{
    if (!m_element) return;
    if (y != 0)
        m_element->setTop(y);
    else
        m_centreVertically = true;
}

void CProgressBar::setPosition(float x, float y)
{
    setLeft(x);
    setTop(y);
}

void CProgressBar::setText(const std::wstring& text)
{
    if (m_element) m_element->setText(text);
}

void CProgressBar::update(float value, bool add, bool toEnd, bool drawNow)
{
    if (!m_element) return;
    const gui_elements::GuiHost& host = gui_elements::GuiHost::current();
    if (m_centreHorizontally) {
        // A viewport 1025 wide halves to 512 in integer arithmetic, so a bar 200 wide gets left
        // 412. The flag is then cleared: a later resize is not followed unless centring is
        // requested again.
        m_element->setLeft(float(host.getViewportWidth() / 2) - m_element->getWidth() * 0.5f);
        m_centreHorizontally = false;
    }
    if (m_centreVertically) {
        m_element->setTop(float(host.getViewportHeight() / 2) - m_element->getHeight() * 0.5f);
        m_centreVertically = false;
    }
    m_element->setProgress(value, add, toEnd);
    // Drawing comes last so that the frame shows the new position and value.
    if (drawNow && progressFrameDrawer) progressFrameDrawer(m_overlay);
}

// --- script class

CProgressBarSC::CProgressBarSC()
{
    // Works together with the forgetObject call in CProgressBar's destructor, so that barOf can
    // notice a bar that is gone.
    trackObjects(true);
    registerMethod("set_dimensions", this, &CProgressBarSC::setDimensions);
    registerMethod("set_position", this, &CProgressBarSC::setPosition);
    registerMethod("update_progress", this, &CProgressBarSC::updateProgress);
    registerMethod("set_visible", this, &CProgressBarSC::setVisible);
}

CProgressBar* CProgressBarSC::barOf(const LuaPlus::LuaObject& self, const char* method)
{
    auto* bar = static_cast<CProgressBar*>(ScriptMgr::getObjectPtr(self));
    // Throwing here lets the script methods use the result without testing it, and the error names
    // the method the script called.
    if (!bar) throw ScriptMgr::ScriptError(std::string(method) + ": the first argument is no progress bar");
    return bar;
}

void CProgressBarSC::setDimensions(LuaPlus::LuaObject self, int width, int height)
{
    barOf(self, "set_dimensions")->setDimensions(width, height);
}

void CProgressBarSC::setPosition(LuaPlus::LuaObject self, float x, float y)
{
    barOf(self, "set_position")->setPosition(x, y);
}

void CProgressBarSC::updateProgress(LuaPlus::LuaObject self, float value, bool add)
{
    // toEnd is fixed to false, so a script cannot fill the bar completely; that takes a direct
    // call to update.
    barOf(self, "update_progress")->update(value, add, false, true);
}

void CProgressBarSC::setVisible(LuaPlus::LuaObject self, bool visible)
{
    // Hiding also resets the progress, so a script that shows the bar again has to send its value
    // again.
    CProgressBar* bar = barOf(self, "set_visible");
    if (visible)
        bar->show();
    else
        bar->hide();
}
