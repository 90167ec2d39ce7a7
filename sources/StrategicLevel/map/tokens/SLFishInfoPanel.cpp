/** @file SLFishInfoPanel.cpp Token info panels: their elements, their placing, their manager's lists. */
#include "StrategicLevel/map/tokens/SLFishInfoPanel.h"

#include "core/diag/Profiler.h"
#include "gui/GuiElement.h"
#include "gui/GuiManager.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"
#include "render/camera/Camera.h"

#include <algorithm>
#include <cmath>

namespace {

SLFishInfoPanel::Projection& projection()
{
    static SLFishInfoPanel::Projection p;
    return p;
}

const char* const kKindNames[] = {"city", "person", "fort"};

}  // namespace

SLFishInfoPanel::SLFishInfoPanel(std::string elementName, std::string templateName, const std::string& overlayName)
    : m_elementName(std::move(elementName)), m_templateName(std::move(templateName))
{
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::getInstance();
    m_overlay = overlays ? overlays->getOverlay(overlayName) : nullptr;
}

SLFishInfoPanel::~SLFishInfoPanel()
{
    if (!m_element) return;
    if (m_overlay) m_overlay->removeElement(m_element);
    if (gui_elements::GuiManager* gui = gui_elements::GuiManager::getInstance()) gui->destroyElement(m_element);
}

void SLFishInfoPanel::create()
{
    gui_elements::GuiManager* gui = gui_elements::GuiManager::getInstance();
    if (!gui || m_element) return;
    m_element = gui->createElementFromTemplate(m_templateName, "", m_elementName, false);
    if (m_element && m_overlay) m_overlay->addElement(m_element);
}

void SLFishInfoPanel::show()
{
    m_wanted = true;
    if (!m_element) create();
    applyVisibility();
}

void SLFishInfoPanel::hide()
{
    m_wanted = false;
    applyVisibility();
}

void SLFishInfoPanel::applyVisibility()
{
    if (!m_element) return;
    // The panels decide to show in the game's steps, which run after the frame's placing and just before
    // the drawing: were showing enough, a plate placed off the screen would be drawn at its template's place.
    const bool on = m_wanted && (m_onScreen || !projection());
    if (on == m_element->isVisible()) return;
    if (on) m_element->show();
    else m_element->hide();
}

bool SLFishInfoPanel::isShown() const { return m_element && m_element->isVisible(); }

void SLFishInfoPanel::setProjection(Projection p) { projection() = std::move(p); }

SLFishInfoPanel::Projection SLFishInfoPanel::cameraProjection(const CBaseCamera& camera, float width, float height)
{
    // A copy of the matrix: the camera's shared one is overwritten by the next caller.
    const Matrix4 viewProj = camera.getViewMatrix() * camera.getProjectionMatrix();
    return [viewProj, width, height](const Vector3& point, float& x, float& y) {
        const Vector4 clip = Vector4(point, 1.0f) * viewProj;
        // Behind the eye the division flips the point onto the screen: such a point has no pixel.
        if (!(clip.w > 0.0f) || !(width > 0.0f) || !(height > 0.0f)) return false;
        const float nx = clip.x / clip.w, ny = clip.y / clip.w, nz = clip.z / clip.w;
        if (!(nx >= -1.0f && nx <= 1.0f && ny >= -1.0f && ny <= 1.0f && nz >= 0.0f && nz <= 1.0f)) return false;
        x = std::round((nx + 1.0f) * 0.5f * width);
        y = std::round((1.0f - ny) * 0.5f * height);
        return true;
    };
}

void SLFishInfoPanel::placeAtWorldPoint(const Vector3& point)
{
    float x = 0, y = 0;
    if (!m_element || !projection()) return;
    // A plate whose token is off the screen would stand at its last place, over another part of the map:
    // it hides until its token comes back.
    m_onScreen = projection()(point, x, y);
    if (m_onScreen) m_element->setPosition(x, y);
    applyVisibility();
}

SLFishInfoPanelManager::SLFishInfoPanelManager()
{
    for (auto& list : m_panels) list.reserve(100);
}

SLFishInfoPanelManager::~SLFishInfoPanelManager()
{
    for (auto& list : m_panels) list.clear();
}

void SLFishInfoPanelManager::setMaker(int kind, Maker maker)
{
    if (kind >= 0 && kind < kKinds) m_makers[kind] = std::move(maker);
}

SLFishInfoPanel* SLFishInfoPanelManager::createInfo(int kind, const void* object)
{
    if (kind < 0 || kind >= kKinds) return nullptr;
    if (!m_makers[kind]) {
        requests.emplace_back(kKindNames[kind]);
        return nullptr;
    }
    return addInfo(kind, m_makers[kind](object));
}

SLFishInfoPanel* SLFishInfoPanelManager::addInfo(int kind, SLFishInfoPanel* panel)
{
    if (!panel || kind < 0 || kind >= kKinds) {
        delete panel;
        return nullptr;
    }
    m_panels[kind].emplace_back(panel);
    return panel;
}

void SLFishInfoPanelManager::removeInfo(SLFishInfoPanel* panel)
{
    if (!panel) return;
    for (auto& list : m_panels) {
        const auto it = std::find_if(list.begin(), list.end(), [panel](const auto& p) { return p.get() == panel; });
        if (it != list.end()) {
            list.erase(it);
            return;
        }
    }
}

void SLFishInfoPanelManager::update()
{
    PROFILE_SCOPE("SLFishInfoPanelManager::update");
    for (auto& list : m_panels)
        for (size_t i = 0; i < list.size(); ++i) list[i]->update();
}

void SLFishInfoPanelManager::updatePosition()
{
    PROFILE_SCOPE("SLFishInfoPanelManager::updatePosition");
    for (auto& list : m_panels)
        for (size_t i = 0; i < list.size(); ++i) list[i]->updatePosition();
}

void SLFishInfoPanelManager::showAll(int kind, bool on)
{
    if (kind < 0 || kind >= kKinds) return;
    for (auto& panel : m_panels[kind]) on ? panel->show() : panel->hide();
}

const char* SLFishInfoPanelManager::overlayName(int kind)
{
    static const char* const names[] = {"SL_CityInfo", "SLPersonInfo", "SLFortInfo"};
    return kind >= 0 && kind < kKinds ? names[kind] : "";
}

bool SLFishInfoPanelManager::isInfoOverlayVisible(int kind)
{
    if (kind < 0 || kind >= kKinds) return false;
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::getInstance();
    gui_elements::Overlay* overlay = overlays ? overlays->getOverlay(overlayName(kind)) : nullptr;
    return overlay && overlay->isVisible();
}
