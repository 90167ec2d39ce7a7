/** @file MouseCursor.cpp Cursor kinds, the cursor table and the cursor element. */

#include "app/input/MouseCursor.h"

namespace {

// Shows one cursor at a time, picked by kind from a table of materials, and passes its picture and
// position on to the overlay host. The factory keeps the last mouse position itself, so a newly
// made cursor starts where the mouse is. With a null host the choice of cursor and its bookkeeping
// still work, but nothing is drawn. The request hook is a static outside the factory, so it can be
// set before a factory exists and stays set after one is destroyed.
std::function<void()>& cursorRequestHook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

// --- CMouseCursor ------------------------------------------------------------------------------

CMouseCursor::CMouseCursor(const std::string& name, CursorOverlayHost* host)
    : CNamedObject("MC_"), m_host(host), m_cursorName(name)
{
    setName("DefaultCursor");  // a second live cursor gets a numbered variant
}

CMouseCursor::~CMouseCursor() = default;

bool CMouseCursor::update(uint32_t) { return true; }

void CMouseCursor::setPosition(const Vector3& position)
{
    if (m_host) m_host->setCursorPosition(position.x, position.y);
}

void CMouseCursor::setPosition(float x, float y, float z) { setPosition(Vector3(x, y, z)); }

void CMouseCursor::setHeight(float height)
{
    if (m_host) m_host->setCursorHeight(height);
}

void CMouseCursor::setWidth(float width)
{
    if (m_host) m_host->setCursorWidth(width);
}

CMouseCursor_Bitmap::CMouseCursor_Bitmap(const std::string& name, const std::string& material, CursorOverlayHost* host)
    : CMouseCursor(name, host), m_material(material)
{
    // Destroying the cursor does not take the material back; the element keeps it until another is
    // set.
    if (m_host) m_host->setCursorMaterial(m_material);
}

CMouseCursor_Bitmap::~CMouseCursor_Bitmap() = default;

// --- CMouseCursorFactory -----------------------------------------------------------------------

CMouseCursorFactory::CMouseCursorFactory(const AttrHolder& gameParams, CursorOverlayHost* host) : m_host(host)
{
    const AttrHolder cursors = gameParams.getObjectAttribute("Cursors", false);
    for (const auto& [key, child] : cursors) {
        const AttrHolder entry = AttrHolder::fromAttribute(child);
        const std::string type = Attr::getStringValue(entry.getStringAttribute("Type", false), "");
        const std::string material = Attr::getStringValue(entry.getStringAttribute("Material", false), "");
        if (!type.empty() && !material.empty()) m_materials[type] = material;  // a later entry replaces
    }
    if (m_host) {
        // The overlay comes first because the element is put into it.
        m_host->prepareCursorOverlay("CursorLevelOverlay", kCursorOverlayZ);
        m_host->createCursorElement("CursorPanelTemplate", "TovanCursor");
    }
}

CMouseCursorFactory::~CMouseCursorFactory()
{
    // This still calls the host, which therefore has to be alive here.
    releaseCursor();
    m_materials.clear();
}

void CMouseCursorFactory::setCursorRequestHook(std::function<void()> hook) { cursorRequestHook() = std::move(hook); }

bool CMouseCursorFactory::setCursor(const std::string& name)
{
    // Runs before the name is checked, so refused names and requests for the cursor already shown
    // also reach the hook.
    if (cursorRequestHook()) cursorRequestHook()();
    const auto it = m_materials.find(name);
    if (it == m_materials.end()) return false;
    if (m_current && m_current->getCursorName() == name) return true;
    // The old cursor goes before the new one is made, so the two never compete for the registered
    // name "DefaultCursor".
    releaseCursor();
    m_current = std::make_unique<CMouseCursor_Bitmap>(name, it->second, m_host);
    m_current->setPosition(m_position);
    return true;
}

void CMouseCursorFactory::setPosition(const Vector3& position)
{
    // Stored even while no cursor exists, for the next one to start from.
    m_position = position;
    if (m_current) m_current->setPosition(position);
}

void CMouseCursorFactory::releaseCursor()
{
    // Without a current cursor the remembered name stays as it was, so releasing twice does not
    // lose it.
    if (m_current) {
        lastCursorName = m_current->getCursorName();
        m_current.reset();
    }
    if (m_host) m_host->hideDeviceCursor();
}
