/** @file GuiHost.h What GUI elements need of the managers around them: viewport, texts, sounds, materials, overlays, time. */
#pragma once

#include <cstdint>
#include <string>

#include "core/text/StringInterface.h"

namespace gui_types {

/// Plays a GUI sound by name; the media centre implements it.
class MediaCenter {
public:
    virtual ~MediaCenter() = default;
    /// A sound handle, or -1 when nothing played.
    virtual int playGuiSound(const std::string& name, int flags, float volume) = 0;
    /// A named sound effect without position (game panels play one while shown); -1 when none plays.
    virtual int playSound(const std::string& name, bool loop, int priority, float volume) { return -1; }
    /// Stops a sound that playSound started; with release its instance is freed.
    virtual void stopSound(int handle, bool release, int delay) {}
};

}  // namespace gui_types

namespace gui_elements {

class GuiElement;
class Material;     ///< defined by the material manager; elements only hold the pointer
class TextureUnit;  ///< the first texture unit of a material's first pass

/**
 * The overlay an element is attached to, as elements see it. The overlay keeps its
 * root elements in order and numbers every element for drawing. Elements keep a plain
 * pointer to it, so an overlay that goes away first detaches its roots
 * (setParent(null, null)); a destroyed root leaves the overlay through removeRoot.
 */
class ElementOverlay {
public:
    virtual ~ElementOverlay() = default;
    virtual uint16_t getZOrder() const = 0;
    virtual bool isShown() const = 0;
    /// Numbers every element again from the overlay's z-order (after children changed).
    virtual void renumber() = 0;
    /**
     * Brings the numbers up to date where an overlay numbers only when asked: every reader of an
     * element's z value calls it first. Nothing for an overlay that numbers at once.
     */
    virtual void numberIfStale() {}
    /// Moves a root to the front of the root list; false when it is absent or already first.
    virtual bool moveRootToFront(GuiElement* root) = 0;
    /// Drops a root from the root list (the element is going away); nothing when absent.
    virtual void removeRoot(GuiElement* root) = 0;
};

/**
 * The services the overlay manager and the material manager give elements. One host is
 * current at a time; until a manager installs itself, a default host answers a
 * 1024 × 768 viewport, no translator, no sound, no materials and the platform's
 * millisecond clock. Tests install a host of their own to set the viewport or the time.
 */
class GuiHost {
public:
    GuiHost() = default;
    GuiHost(const GuiHost&) = delete;
    GuiHost& operator=(const GuiHost&) = delete;
    virtual ~GuiHost();

    /// The current host (the default one when none is installed).
    static GuiHost& current();
    /// Makes host current (null: the default); answers the one it replaces. A host that
    /// is destroyed while current uninstalls itself.
    static GuiHost* install(GuiHost* host);

    // Viewport in pixels, and whether it changed since the overlay manager last looked.
    virtual int getViewportWidth() const { return m_viewportWidth; }
    virtual int getViewportHeight() const { return m_viewportHeight; }
    virtual bool isViewportChanged() const { return m_viewportChanged; }
    void setViewportSize(int width, int height);
    void setViewportChanged(bool changed) { m_viewportChanged = changed; }

    // Texts: translation applies while a translator is set and the localise flag is on.
    virtual gui_types::StringInterface* getTranslator() const { return m_translator; }
    virtual bool getLocalise() const { return m_localise; }
    void setTranslator(gui_types::StringInterface* translator) { m_translator = translator; }
    void setLocalise(bool on) { m_localise = on; }

    virtual gui_types::MediaCenter* getGuiSoundPlayer() const { return m_sound; }
    void setGuiSoundPlayer(gui_types::MediaCenter* player) { m_sound = player; }

    /// Milliseconds of the GUI clock (key repeat, blinking, texture animation).
    virtual uint32_t nowMs() const;

    /// Finds a material by name, switches its depth check off for GUI drawing and answers
    /// its first texture unit (null when it has none). Null when there is no such material.
    virtual Material* findGuiMaterial(const std::string& name, TextureUnit*& firstUnit)
    {
        firstUnit = nullptr;
        return nullptr;
    }
    virtual int getTextureFrameCount(const TextureUnit* unit) const { return 0; }
    virtual uint32_t getTextureFrameDuration(const TextureUnit* unit) const { return 0; }
    /// The size of the unit's first texture frame as fractions of the window's client width
    /// and height; false when the texture is not known.
    virtual bool getTextureRelativeSize(const TextureUnit* unit, float& width, float& height) const
    {
        return false;
    }

private:
    int m_viewportWidth = 1024;
    int m_viewportHeight = 768;
    bool m_viewportChanged = false;
    bool m_localise = false;
    gui_types::StringInterface* m_translator = nullptr;
    gui_types::MediaCenter* m_sound = nullptr;
};

}  // namespace gui_elements
