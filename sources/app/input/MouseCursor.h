/** @file MouseCursor.h The game's own mouse cursor: one interface element whose material shows the cursor kind. */
#pragma once

#include "core/attr/Attr.h"
#include "core/memory/Singleton.h"
#include "core/maths/Vector.h"
#include "render/objects/RenderObject.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

/**
 * Where the cursor is drawn: the interface's cursor overlay, which lies above every other
 * overlay and is drawn by the scene manager's cursor phase. The interface toolkit implements
 * it with its overlay manager; tests use a recorder.
 */
class CursorOverlayHost {
public:
    virtual ~CursorOverlayHost() = default;
    /// Shows the overlay of that name (made when missing) at that z-order.
    virtual void prepareCursorOverlay(const std::string& overlayName, int zOrder) = 0;
    /// Makes the cursor element from the template and puts it into the cursor overlay.
    virtual void createCursorElement(const std::string& templateName, const std::string& elementName) = 0;
    /// The material the cursor element shows; nothing without an element.
    virtual void setCursorMaterial(const std::string& material) = 0;
    virtual void setCursorPosition(float x, float y) = 0;
    virtual void setCursorWidth(float width) = 0;
    virtual void setCursorHeight(float height) = 0;
    /// Hides the window system's own cursor, when there is a display device.
    virtual void hideDeviceCursor() = 0;
};

/**
 * One cursor kind while it is shown. Its name is the kind ("default", an order's cursor) and
 * is what the battle reads to know which order a click gives.
 */
class CMouseCursor : public CNamedObject {
public:
    CMouseCursor(const std::string& name, CursorOverlayHost* host);
    ~CMouseCursor() override;

    /// Once per game step with the frame's tick count; true.
    virtual bool update(uint32_t time);
    /// Moves the cursor element to (x, y); z is not used.
    virtual void setPosition(const Vector3& position);
    virtual void setPosition(float x, float y, float z);
    virtual void setHeight(float height);
    virtual void setWidth(float width);

    /// The kind (not the registered object name).
    const std::string& getCursorName() const { return m_cursorName; }

protected:
    CursorOverlayHost* m_host;

private:
    std::string m_cursorName;
};

/// A cursor shown by a picture: its material goes to the cursor element when it is made.
class CMouseCursor_Bitmap : public CMouseCursor {
public:
    CMouseCursor_Bitmap(const std::string& name, const std::string& material, CursorOverlayHost* host);
    ~CMouseCursor_Bitmap() override;
    const std::string& getMaterial() const { return m_material; }

private:
    std::string m_material;
};

/**
 * Chooses the cursor by name and keeps it at the mouse position. The names and their
 * materials come from the game parameters' "Cursors" table (children with "Type" and
 * "Material"); a name not in the table is refused and leaves the cursor as it was.
 *
 * Owns: the current cursor. The overlay host is the caller's and outlives the factory.
 * Lifetime: one instance from start-up (after the interface overlays are loaded) to shut-down.
 */
class CMouseCursorFactory : public OCC::Singleton<CMouseCursorFactory> {
public:
    static constexpr int kCursorOverlayZ = 999;

    /// Reads the table from `gameParams` and sets up the cursor overlay and element on `host` (may be null).
    CMouseCursorFactory(const AttrHolder& gameParams, CursorOverlayHost* host);
    ~CMouseCursorFactory() override;

    /// True when the cursor now shows `name`; false (cursor unchanged) for a name not in the table.
    bool setCursor(const std::string& name);
    void setPosition(const Vector3& position);
    const Vector3& getPosition() const { return m_position; }
    /// Deletes the current cursor, remembering its name, and hides the system cursor.
    void releaseCursor();

    CMouseCursor* getCurrentCursor() const { return m_current.get(); }
    const std::string& getLastCursorName() const { return lastCursorName; }
    const std::map<std::string, std::string>& getMaterials() const { return m_materials; }

    /// Called on every cursor change request (the battle forgets its attack-cursor target).
    static void setCursorRequestHook(std::function<void()> hook);

private:
    std::unique_ptr<CMouseCursor> m_current;
    std::string lastCursorName;
    Vector3 m_position;
    std::map<std::string, std::string> m_materials;
    CursorOverlayHost* m_host;
};
