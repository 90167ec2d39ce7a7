/** @file CDirectInput8.h The game's keyboard and mouse: key states, the mouse position and the per-frame events. */
#pragma once

#include "app/input/InputEvents.h"
#include "app/input/KeyBindings.h"
#include "core/attr/Attr.h"
#include "core/memory/Singleton.h"
#include "core/maths/Vector.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace plat::input {
class InputSystem;
struct DeviceRecord;
}

/**
 * The single owner of the keyboard and the mouse. Once a frame update() reads what both
 * devices buffered since the last frame and turns it into events for two callbacks: a key
 * event per held key every frame (pressed), and released then typed for a key that came up;
 * mouse presses (with double clicks), releases, drags, wheel and a moved event. Key bindings
 * remap keys before anything sees them. Everything that reacts to input receives it through
 * the callbacks or reads the key states and the mouse position kept here.
 *
 * Owns: the input system (both devices), the binding table.
 * Lifetime: construct, createDirectInput, createKeyboard, createMouse, acquire, then
 * loadKeyBindings; update once per frame while the window is active; release before the end.
 * Main thread only.
 */
class CDirectInput8 : public OCC::Singleton<CDirectInput8> {
public:
    /// What the input asks of the rest of the game; each answer has a default when unset.
    struct Hooks {
        std::function<uint32_t()> tickCount;        ///< milliseconds; default plat::processMs
        std::function<int32_t()> localPlayerId;     ///< the battle's own player; default 0
        std::function<int32_t()> levelType;         ///< 3 = editor; default 0
        std::function<bool()> modalOverlayActive;   ///< a modal window outside the main menu; default false
        std::function<void(const Vector3&)> cursorPosition;  ///< default: the cursor factory, when there is one
    };

    struct KeyboardDevice {
        bool enabled = false;
        bool created = false;
        uint8_t keyStates[256] = {};     ///< 0 up, 1 down, 2 released and not yet reported
        uint32_t lastEventTimes[256] = {};
        int32_t pressModifiers[256] = {};  ///< the modifiers held when the key went down (its typed event carries them)
        uint32_t pressStamps[256] = {};    ///< the time of the record that put the key down (its events carry it)
        input_events::KeyCallback keyCallback;
        input_keys::KeyBindingTable bindings;
    };

    struct MouseDevice {
        bool enabled = false;
        bool created = false;
        bool clickPending = true;
        uint32_t lastClickTime = 0;
        input_events::MouseCallback mouseCallback;
        uint16_t doubleClickTime = 100;
        float speed = 1.0f;
        bool dragging[8] = {};
        uint32_t pressTimes[8] = {};
        Vector3 PosRangeMin;
        Vector3 PosRangeMax;
        Vector3 CurPos;
        Vector3 DeltaPos;
    };

    /// Keyboard records read per frame, mouse records per read, and the re-acquire tries per frame.
    static constexpr uint32_t kKeyboardReads = 16;
    static constexpr uint32_t kMouseReads = 50;
    static constexpr int kAcquireTries = 3;
    static constexpr uint32_t kDragDelayMs = 100;

    CDirectInput8();
    ~CDirectInput8() override;

    /// Makes the input system; 0 on success. The instance handle is not needed here.
    int32_t createDirectInput(void* instance);
    /// 0 on success, else the failing call's code; a device that failed is never polled.
    int32_t createKeyboard(void* window, input_events::KeyCallback callback);
    int32_t createMouse(void* window, uint16_t doubleClickTime, input_events::MouseCallback callback);
    void acquire();
    void unacquire();
    void release();
    /// Polls the keyboard, then the mouse (each when created and enabled).
    void update();

    bool isKeyDown(int32_t keyCode) const;
    bool isAnyKeyDown() const;
    /// Forgets keys and buttons (on every change of the window's activation).
    void resetStates();

    /// The end of start-up: the box becomes the screen (depth limits kept) and the mouse goes to the
    /// system's pointer when it is over the window, else to the middle.
    void fitMouseToScreen(float width, float height);
    /// A new screen size: the box becomes the new screen (depth limits kept) and the mouse keeps its place in
    /// it and its depth, or goes to the system's pointer when that is over the window.
    void fitMouseToNewScreen(float width, float height);
    void setMouseRange(const Vector3& minimum, const Vector3& maximum);
    void getMouseRange(Vector3& minimum, Vector3& maximum) const;
    void setMousePosition(const Vector3& position, bool clamp);
    void clampMousePosition();
    void setMouseState(const Vector3& position, const Vector3& minimum, const Vector3& maximum, float speed);
    /// Writes the object "Mouse" into `object`; the "Speed" attribute stays bound to the live speed.
    bool saveMouse(const AttrHolder& object);
    /// False when `object` has no "Mouse"; nothing is clamped.
    bool loadMouse(const AttrHolder& object);

    /// Fills the binding table from the key-bindings file; nothing when it is missing.
    void loadKeyBindings();
    void loadKeyBindings(const std::string& path);
    int32_t getBoundKey(int32_t keyCode) const;
    static char16_t getKeyChar(int32_t keyCode, bool shift) { return input_keys::getKeyChar(keyCode, shift); }
    static int32_t getCharTableKey(int32_t keyCode, bool shift) { return input_keys::getCharTableKey(keyCode, shift); }

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    /// The devices, for the window's event loop (SDL events) and for tests (injection); null before createDirectInput.
    plat::input::InputSystem* getInputSystem() const { return m_system.get(); }

    KeyboardDevice& keyboard() { return m_keyboard; }
    const KeyboardDevice& keyboard() const { return m_keyboard; }
    MouseDevice& mouse() { return m_mouse; }
    const MouseDevice& mouse() const { return m_mouse; }

private:
    uint32_t now() const;
    int32_t modifiers() const;
    void pollKeyboard();
    /// Sets the local player's modifier flags from the keys held now; returns them.
    int32_t updateModifierFlags();
    void pressKey(int32_t key);
    void releaseKey(int32_t key);
    void sendKey(int32_t id, int32_t keyCode, uint32_t time, int32_t modifiers);
    void pollMouse();
    /// Moves the cursor on one axis (0 x, 1 y, 2 the wheel's depth) within the box.
    void moveMouseBy(int axis, float value);
    /// Puts the cursor on one axis where a pointer record says (a fraction of the box, kPointerScale units).
    void movePointerTo(int axis, uint32_t value);
    void handleMouseRecord(const plat::input::DeviceRecord& record, int32_t modifiers, const Vector3& movement);
    /// True when the receiver consumed the event.
    bool sendMouse(int32_t id, int32_t button, int32_t clickCount, int32_t modifiers, const Vector3& movement);

    std::unique_ptr<plat::input::InputSystem> m_system;
    KeyboardDevice m_keyboard;
    MouseDevice m_mouse;
    Hooks m_hooks;
};
