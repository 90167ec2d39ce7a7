/** @file CDirectInput8.cpp Polling the keyboard and the mouse, and the events made from what they read. */

#include "app/input/CDirectInput8.h"

#include <algorithm>

#include "app/input/MouseCursor.h"
#include "app/input/TLModifierFlags.h"
#include "core/config/CVar.h"
#include "core/attr/VariableValueProvider.h"
#include "core/attr/XmlValues.h"
#include "platform/Clock.h"
#include "platform/input/InputSystem.h"
#include "platform/keycodes.h"

using namespace input_events;
using plat::input::DeviceRecord;

namespace {

// Only the starting value: the constructor copies it into m_mouse.speed, so changing the variable
// later does not affect an existing object. setMouseState replaces the copy.
CVar* const g_startMouseSpeed = CVar_Register("g_startMouseSpeed", CVAR_FLOAT, "1.0", 1, "start mouse speed");
// When false, clampMousePosition lets z fall below its minimum; the upper z limit and both limits
// of x and y hold regardless.
CVar* const g_needCheckValidZ = CVar_Register("g_needCheckValidZ", CVAR_BOOL, "true", 1, "");

// kReleased is momentary: pollKeyboard sets it on an up record, and releaseKey turns it into kUp
// before any callback runs.
constexpr uint8_t kUp = 0, kDown = 1, kReleased = 2;
constexpr int32_t kEditorLevel = 3;

bool isZero(const Vector3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

} // namespace

CDirectInput8::CDirectInput8()
{
    m_mouse.speed = g_startMouseSpeed->getFloat();
    input_keys::keyCharTable();  // built once, before the first key needs it
}

CDirectInput8::~CDirectInput8() { m_keyboard.bindings.clear(); }

// The tickCount hook, when set, replaces the process clock. Key times and the drag delay are
// unsigned differences of this value, so they survive a wrap of the counter: 5 - 0xFFFFFFFB is 10.
uint32_t CDirectInput8::now() const { return m_hooks.tickCount ? m_hooks.tickCount() : plat::processMs(); }

// A second call keeps the existing system and its devices. This has to come before createKeyboard
// and createMouse, which otherwise return DIERR_NOTACQUIRED and change nothing.
int32_t CDirectInput8::createDirectInput(void*)
{
    if (!m_system) m_system = std::make_unique<plat::input::InputSystem>();
    return 0;
}

int32_t CDirectInput8::createKeyboard(void*, KeyCallback callback)
{
    if (!m_system) return plat::input::DIERR_NOTACQUIRED;
    m_system->keyboard().setBufferSize(plat::input::InputSystem::kKeyboardBuffer);
    std::fill(std::begin(m_keyboard.keyStates), std::end(m_keyboard.keyStates), kUp);
    std::fill(std::begin(m_keyboard.lastEventTimes), std::end(m_keyboard.lastEventTimes), 0u);
    m_keyboard.created = m_keyboard.enabled = true;
    m_keyboard.keyCallback = std::move(callback);
    return 0;
}

// The box of 0 to 1000 on each axis holds until fitMouseToScreen, setMouseRange, setMouseState or
// loadMouse replaces it. doubleClickTime is compared with record time stamps, so it must be in
// their unit.
int32_t CDirectInput8::createMouse(void*, uint16_t doubleClickTime, MouseCallback callback)
{
    if (!m_system) return plat::input::DIERR_NOTACQUIRED;
    m_system->mouse().setBufferSize(plat::input::InputSystem::kMouseBuffer);
    std::fill(std::begin(m_mouse.dragging), std::end(m_mouse.dragging), false);
    m_mouse.DeltaPos = m_mouse.CurPos = Vector3();
    m_mouse.PosRangeMin = Vector3();
    m_mouse.PosRangeMax = Vector3(1000, 1000, 1000);
    m_mouse.created = m_mouse.enabled = true;
    m_mouse.mouseCallback = std::move(callback);
    m_mouse.doubleClickTime = doubleClickTime;
    m_mouse.clickPending = false;
    return 0;
}

void CDirectInput8::acquire()
{
    if (!m_system) return;
    if (m_keyboard.created) m_system->keyboard().acquire();
    if (m_mouse.created) m_system->mouse().acquire();
}

void CDirectInput8::unacquire()
{
    if (!m_system) return;
    if (m_keyboard.created) m_system->keyboard().unacquire();
    if (m_mouse.created) m_system->mouse().unacquire();
}

// The devices are given up first, because unacquire reaches them through m_system and looks at the
// created flags. Afterwards update does nothing until the create calls are made again; callbacks
// and bindings stay set.
void CDirectInput8::release()
{
    unacquire();
    m_system.reset();
    m_keyboard.created = m_keyboard.enabled = false;
    m_mouse.created = m_mouse.enabled = false;
}

// The keyboard goes first, so this frame's mouse events carry the modifiers its key records have
// just changed. In return, key events carry the cursor position left by the previous mouse poll.
void CDirectInput8::update()
{
    if (!m_system) return;
    if (m_keyboard.created && m_keyboard.enabled) pollKeyboard();
    if (m_mouse.created && m_mouse.enabled) pollMouse();
}

// Takes the code after rebinding, since keyStates is indexed by what getBoundKey returns: with 30
// bound to 44, holding the physical key 30 makes 44 down. Codes outside the table count as up.
bool CDirectInput8::isKeyDown(int32_t keyCode) const
{
    return keyCode >= 0 && keyCode < plat::kKeyCodeCount && m_keyboard.keyStates[keyCode] == kDown;
}

bool CDirectInput8::isAnyKeyDown() const
{
    for (uint8_t s : m_keyboard.keyStates)
        if (s == kDown) return true;
    return false;
}

// Sends no events. A key still held at this point is simply forgotten: its later up record finds
// the state kUp and is ignored, so neither KEY_RELEASED nor KEY_TYPED follows.
void CDirectInput8::resetStates()
{
    std::fill(std::begin(m_keyboard.keyStates), std::end(m_keyboard.keyStates), kUp);
    std::fill(std::begin(m_keyboard.lastEventTimes), std::end(m_keyboard.lastEventTimes), 0u);
    std::fill(std::begin(m_keyboard.pressModifiers), std::end(m_keyboard.pressModifiers), 0);
    std::fill(std::begin(m_keyboard.pressStamps), std::end(m_keyboard.pressStamps), 0u);
    std::fill(std::begin(m_mouse.dragging), std::end(m_mouse.dragging), false);
    std::fill(std::begin(m_mouse.pressTimes), std::end(m_mouse.pressTimes), 0u);
}

// Built from keyStates rather than from the device, so rebinding applies to modifiers as well, and
// the result changes record by record while pollKeyboard runs.
int32_t CDirectInput8::modifiers() const
{
    int32_t m = 0;
    if (isKeyDown(DIK_LSHIFT) || isKeyDown(DIK_RSHIFT)) m |= MOD_SHIFT;
    if (isKeyDown(DIK_LCONTROL) || isKeyDown(DIK_RCONTROL)) m |= MOD_CTRL;
    if (isKeyDown(DIK_LMENU) || isKeyDown(DIK_RMENU)) m |= MOD_ALT;
    return m;
}

// --- keyboard ----------------------------------------------------------------------------------

void CDirectInput8::pollKeyboard()
{
    plat::input::BufferedDevice& device = m_system->keyboard();
    DeviceRecord records[kKeyboardReads];
    // Goes in as the room in the array and comes back as the number of records read.
    uint32_t count = kKeyboardReads;
    if (device.getDeviceData(records, count) != plat::input::DI_OK) {
        // This frame's keys are lost either way; while the window stays in the background the
        // device cannot be had, so a few tries per frame are enough.
        for (int tries = 1; device.acquire() == plat::input::DIERR_INPUTLOST && tries < kAcquireTries; ++tries) {
        }
        // Leaving here also skips the repeat of held keys. Their state stays kDown, so the repeats
        // resume with the next successful read.
        return;
    }
    // Each record is told in its order, so a key tapped faster than a frame is pressed and released,
    // and two taps of one key in a frame are two.
    bool told[plat::kKeyCodeCount] = {};
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t key = getBoundKey(static_cast<int32_t>(records[i].offset));
        // The code indexes keyStates, told and the per-key arrays below, so a binding to a code
        // outside the table must be dropped here.
        if (key < 0 || key >= plat::kKeyCodeCount) continue;
        uint8_t& state = m_keyboard.keyStates[key];
        if (records[i].data & plat::input::kButtonDown) {
            // A chord counts by the modifiers held as its key goes down: Ctrl let go a moment before
            // the Space of Ctrl+Space still makes Ctrl+Space.
            if (state != kDown) m_keyboard.pressModifiers[key] = modifiers();
            // The record's own time, not now(). It is kept with the key, so the repeats, the
            // release and the typed event of one press all carry the same stamp.
            m_keyboard.pressStamps[key] = records[i].timeStamp;
            // Set after pressModifiers is taken and before pressKey. A lone Left Shift therefore
            // has no MOD_SHIFT in its KEY_TYPED, while its KEY_PRESSED does carry it.
            state = kDown;
            pressKey(key);
            // Keeps a key that went down in this poll from being pressed a second time by the loop
            // for held keys.
            told[key] = true;
        } else if (state == kDown) {
            state = kReleased;
            releaseKey(key);
        }
    }
    // Held keys are pressed again every frame.
    for (int32_t key = 0; key < plat::kKeyCodeCount; ++key)
        if (m_keyboard.keyStates[key] == kDown && !told[key]) pressKey(key);
}

// Publishes the modifiers for the local player, or for player 0 when there is no such hook; in the
// editor level player 0 gets them in addition. pressKey and releaseKey call this before checking
// for a callback, so the flags stay current without one.
int32_t CDirectInput8::updateModifierFlags()
{
    const int32_t mods = modifiers();
    TLModifierFlags& flags = TLModifierFlags::instance();
    const bool shift = mods & MOD_SHIFT, ctrl = mods & MOD_CTRL, alt = mods & MOD_ALT;
    flags.set(m_hooks.localPlayerId ? m_hooks.localPlayerId() : 0, shift, ctrl, alt);
    if (m_hooks.levelType && m_hooks.levelType() == kEditorLevel) flags.set(0, shift, ctrl, alt);
    return mods;
}

// The event's time is the interval since this key's last KEY_PRESSED. Held with polls at 1000 and
// 1016, the second event says 16. After createKeyboard or resetStates the last time is 0, so the
// first press reports the whole tick count.
void CDirectInput8::pressKey(int32_t key)
{
    const int32_t mods = updateModifierFlags();
    if (!m_keyboard.keyCallback) return;
    const uint32_t t = now();
    sendKey(KEY_PRESSED, key, t - m_keyboard.lastEventTimes[key], mods);
    m_keyboard.lastEventTimes[key] = t;
}

// KEY_TYPED comes right after KEY_RELEASED and carries the modifiers from the moment of the press.
// For Ctrl+Space with Ctrl let go first, the release has no MOD_CTRL but the typed event has it.
// lastEventTimes is left alone, so both times count from the last press.
void CDirectInput8::releaseKey(int32_t key)
{
    // The released key is up for the modifiers its own events carry.
    m_keyboard.keyStates[key] = kUp;
    const int32_t mods = updateModifierFlags();
    if (!m_keyboard.keyCallback) return;
    sendKey(KEY_RELEASED, key, now() - m_keyboard.lastEventTimes[key], mods);
    sendKey(KEY_TYPED, key, now() - m_keyboard.lastEventTimes[key], m_keyboard.pressModifiers[key]);
}

// The callers check that keyCallback is set; this does not. The character follows the mods passed
// in, so a typed letter keeps the Shift state it was pressed with.
void CDirectInput8::sendKey(int32_t id, int32_t keyCode, uint32_t time, int32_t mods)
{
    KeyEvent e;
    e.position = m_mouse.CurPos;
    e.time = time;
    e.stamp = m_keyboard.pressStamps[keyCode];
    e.modifiers = mods;
    e.id = id;
    e.keyCode = keyCode;
    e.character = getKeyChar(keyCode, (mods & MOD_SHIFT) != 0);
    m_keyboard.keyCallback(e);
}

// --- mouse -------------------------------------------------------------------------------------

bool CDirectInput8::sendMouse(int32_t id, int32_t button, int32_t clickCount, int32_t mods, const Vector3& movement)
{
    // Without a callback nothing can consume the event, so the answer is false.
    if (!m_mouse.mouseCallback) return false;
    MouseEvent e;
    e.position = m_mouse.CurPos;
    e.movement = movement;
    e.modifiers = mods;
    e.id = id;
    e.clickCount = clickCount;
    e.button = button;
    m_mouse.mouseCallback(e);
    return e.consumed;
}

// movement is what the poll has accumulated up to this record, not the whole frame's movement.
void CDirectInput8::handleMouseRecord(const DeviceRecord& r, int32_t mods, const Vector3& movement)
{
    const int32_t button = static_cast<int32_t>(r.offset) - plat::input::DIMOFS_BUTTON0;
    if (button < 0 || button > 2) return;  // buttons 3 to 7 mean nothing to the game
    if (r.data & plat::input::kButtonDown) {
        // Zero means the button is not held. Only the first down record sets the time, so another
        // one before the release does not restart the drag delay.
        if (m_mouse.pressTimes[button] == 0) m_mouse.pressTimes[button] = now();
        // With a doubleClickTime of 500, presses stamped 1000 and 1400 give click counts 1 and 2.
        // The second clears clickPending, so a third press at 1600 starts again at 1.
        if (m_mouse.clickPending && r.timeStamp < m_mouse.lastClickTime + m_mouse.doubleClickTime) {
            m_mouse.dragging[button] = false;
            sendMouse(MOUSE_PRESSED, button, 2, mods, movement);
            m_mouse.clickPending = false;
        } else {
            sendMouse(MOUSE_PRESSED, button, 1, mods, movement);
            m_mouse.clickPending = true;
            m_mouse.lastClickTime = r.timeStamp;
        }
    } else {
        m_mouse.dragging[button] = false;
        m_mouse.pressTimes[button] = 0;
        sendMouse(MOUSE_RELEASED, button, 1, mods, movement);
    }
}

// DeltaPos takes the full value even when the box stops the cursor: at x = 1000 with a maximum of
// 1000, a move of 30 leaves CurPos.x at 1000 and still reports 30.
void CDirectInput8::moveMouseBy(int axis, float value)
{
    MouseDevice& m = m_mouse;
    (axis == 0 ? m.DeltaPos.x : axis == 1 ? m.DeltaPos.y : m.DeltaPos.z) += value;
    (axis == 0 ? m.CurPos.x : axis == 1 ? m.CurPos.y : m.CurPos.z) += value;
    clampMousePosition();
}

// Turns an absolute pointer place into a relative move, so DeltaPos is fed as by mouse motion. In
// a box from 0 to 1000, half of kPointerScale means 500; from 480 that adds 20. The mouse speed
// plays no part. Only axes 0 and 1 are valid.
void CDirectInput8::movePointerTo(int axis, uint32_t value)
{
    MouseDevice& m = m_mouse;
    const float f = float(value) / float(plat::input::kPointerScale);
    const float lo = axis == 0 ? m.PosRangeMin.x : m.PosRangeMin.y, hi = axis == 0 ? m.PosRangeMax.x : m.PosRangeMax.y;
    moveMouseBy(axis, lo + f * (hi - lo) - (axis == 0 ? m.CurPos.x : m.CurPos.y));
}

void CDirectInput8::pollMouse()
{
    plat::input::BufferedDevice& device = m_system->mouse();
    MouseDevice& m = m_mouse;
    m.DeltaPos = Vector3();
    bool wheelTurned = false;
    // Taken once, so all events of this poll carry the same modifiers.
    const int32_t mods = modifiers();
    const float oldZ = m.CurPos.z;

    const uint32_t start = now();
    // Runs before the records are read: a button becomes a drag only after being held longer than
    // kDragDelayMs, and a release read below still ends it before any MOUSE_DRAGGED goes out.
    for (int b = 0; b < 8; ++b)
        if (!m.dragging[b] && m.pressTimes[b] != 0 && start - m.pressTimes[b] > kDragDelayMs) m.dragging[b] = true;

    // Reads batch after batch until one comes back empty, so a burst larger than kMouseReads is
    // still handled in this poll. A failed read ends the loop, but the events below still report
    // what moved before it.
    for (;;) {
        DeviceRecord records[kMouseReads];
        uint32_t count = kMouseReads;
        const int32_t result = device.getDeviceData(records, count);
        if (result == plat::input::DIERR_INPUTLOST) {
            device.unacquire();
            break;
        }
        if (result == plat::input::DIERR_NOTACQUIRED) {
            device.acquire();
            std::fill(std::begin(m.dragging), std::end(m.dragging), false);
            break;
        }
        // After an overflow the records that did arrive are still used.
        if ((result != plat::input::DI_OK && result != plat::input::DI_BUFFEROVERFLOW) || count == 0) break;
        // The cursor moves record by record, so a button pressed after a movement of the same frame is
        // pressed where that movement ended.
        for (uint32_t i = 0; i < count; ++i) {
            const DeviceRecord& r = records[i];
            // Movement data is signed but stored unsigned: 0xFFFFFFD8 is -40, and at speed 1.5 it
            // becomes -60. The pointer and button cases use the raw data instead.
            const float value = static_cast<float>(static_cast<int32_t>(r.data)) * m.speed;
            switch (r.offset) {
            case plat::input::DIMOFS_X: moveMouseBy(0, value); break;
            case plat::input::DIMOFS_Y: moveMouseBy(1, value); break;
            case plat::input::DIMOFS_Z:
                moveMouseBy(2, value);
                wheelTurned = true;
                break;
            case plat::input::DIMOFS_POINTER_X: movePointerTo(0, r.data); break;
            case plat::input::DIMOFS_POINTER_Y: movePointerTo(1, r.data); break;
            default: handleMouseRecord(r, mods, m.DeltaPos); break;
            }
        }
    }

    // Tests the sum of the poll, so moves of +5 and -5 cancel out and count as no movement.
    if (!isZero(m.DeltaPos)) {
        bool dragged = false;
        for (int b = 0; b < 3; ++b) {
            if (!m.dragging[b]) continue;
            // Only button 2 is given the movement; drags of the other buttons carry a zero vector
            // and the current position.
            sendMouse(MOUSE_DRAGGED, b, 1, mods, b == 2 ? m.DeltaPos : Vector3());
            dragged = true;
        }
        // While a button drags, neither MOUSE_WHEEL nor MOUSE_MOVED is sent, and a turn of the
        // wheel keeps its effect on CurPos.z.
        if (!dragged) {
            // A window that took the wheel keeps it from zooming the view as well.
            if (wheelTurned && (sendMouse(MOUSE_WHEEL, -1, -1, mods, m.DeltaPos) ||
                                (m_hooks.modalOverlayActive && m_hooks.modalOverlayActive())))
                m.CurPos.z = oldZ;
            // DeltaPos still holds the wheel's z here, even when CurPos.z has just been put back.
            sendMouse(MOUSE_MOVED, -1, -1, mods, m.DeltaPos);
        }
    } else {
        // A still mouse is reported too, with zero movement.
        sendMouse(MOUSE_MOVED, -1, -1, mods, m.DeltaPos);
    }

    if (m_hooks.cursorPosition)
        m_hooks.cursorPosition(m.CurPos);
    else if (CMouseCursorFactory* cursors = CMouseCursorFactory::getInstance())
        cursors->setPosition(m.CurPos);
}

// --- the mouse box, saving and loading ----------------------------------------------------------

void CDirectInput8::fitMouseToScreen(float width, float height)
{
    m_mouse.PosRangeMin = Vector3(0, 0, m_mouse.PosRangeMin.z);
    m_mouse.PosRangeMax = Vector3(width, height, m_mouse.PosRangeMax.z);
    const Vector3& lo = m_mouse.PosRangeMin;
    const Vector3& hi = m_mouse.PosRangeMax;
    // The cursor starts where the system's pointer is when it is over the window (a new screen size
    // or a start with the pointer already there), else in the middle.
    float fx = 0.5f, fy = 0.5f;
    if (m_system) m_system->pointerPlace(fx, fy);
    m_mouse.CurPos = Vector3(lo.x + fx * (hi.x - lo.x), lo.y + fy * (hi.y - lo.y), (hi.z - lo.z) / 2);
}

void CDirectInput8::fitMouseToNewScreen(float width, float height)
{
    // Copies, not references: the old box is needed for the fractions, and the range is
    // overwritten below. A cursor at 400 in a width of 800 has fraction 0.5 and lands at 512 in a
    // width of 1024, unless pointerPlace supplies another place. A box without extent gives 0.5
    // instead of a division by zero.
    const Vector3 lo = m_mouse.PosRangeMin, hi = m_mouse.PosRangeMax;
    float fx = hi.x > lo.x ? (m_mouse.CurPos.x - lo.x) / (hi.x - lo.x) : 0.5f;
    float fy = hi.y > lo.y ? (m_mouse.CurPos.y - lo.y) / (hi.y - lo.y) : 0.5f;
    if (m_system) m_system->pointerPlace(fx, fy);
    m_mouse.PosRangeMin = Vector3(0, 0, lo.z);
    m_mouse.PosRangeMax = Vector3(width, height, hi.z);
    // The depth is the wheel's (the battle camera's distance): a new screen size leaves it alone.
    m_mouse.CurPos = Vector3(std::clamp(fx, 0.0f, 1.0f) * width, std::clamp(fy, 0.0f, 1.0f) * height, m_mouse.CurPos.z);
}

// Does not move the cursor into the new box; the next movement or clamped setMousePosition does.
void CDirectInput8::setMouseRange(const Vector3& minimum, const Vector3& maximum)
{
    m_mouse.PosRangeMin = minimum;
    m_mouse.PosRangeMax = maximum;
}

void CDirectInput8::getMouseRange(Vector3& minimum, Vector3& maximum) const
{
    minimum = m_mouse.PosRangeMin;
    maximum = m_mouse.PosRangeMax;
}

void CDirectInput8::setMousePosition(const Vector3& position, bool clamp)
{
    m_mouse.CurPos = position;
    if (clamp) clampMousePosition();
    // The system's pointer follows, so the next pointer record does not take the cursor back.
    const Vector3& lo = m_mouse.PosRangeMin;
    const Vector3& hi = m_mouse.PosRangeMax;
    // A box without width or height would divide by zero, so the pointer is then left where it is.
    if (m_system && hi.x > lo.x && hi.y > lo.y)
        m_system->warpPointer((m_mouse.CurPos.x - lo.x) / (hi.x - lo.x), (m_mouse.CurPos.y - lo.y) / (hi.y - lo.y));
}

void CDirectInput8::clampMousePosition()
{
    Vector3& p = m_mouse.CurPos;
    const Vector3& lo = m_mouse.PosRangeMin;
    const Vector3& hi = m_mouse.PosRangeMax;
    // Maximum first, so an inverted box ends at its minimum.
    if (p.x > hi.x) p.x = hi.x;
    // With a minimum of 100 and a maximum of 50, x = 70 first becomes 50 and then 100.
    if (p.x < lo.x) p.x = lo.x;
    if (p.y > hi.y) p.y = hi.y;
    if (p.y < lo.y) p.y = lo.y;
    if (p.z > hi.z) p.z = hi.z;
    if (p.z < lo.z && g_needCheckValidZ->getBool()) p.z = lo.z;
}

// Takes the values as they are: no clamping, and the system's pointer is not moved along as in
// setMousePosition.
void CDirectInput8::setMouseState(const Vector3& position, const Vector3& minimum, const Vector3& maximum, float speed)
{
    m_mouse.CurPos = position;
    m_mouse.PosRangeMin = minimum;
    m_mouse.PosRangeMax = maximum;
    m_mouse.speed = speed;
}

namespace {

// The order must match the fields arrays in saveMouse and loadMouse, which pair names and members
// by index. These are also the attribute names in saved data, so a renamed entry would no longer
// be found there.
const char* const kMouseVectors[] = {"PosRangeMin", "PosRangeMax", "CurPos", "DeltaPos"};

void bindSpeed(const AttrHolder& mouse, float* speed, bool load)
{
    Attr::FloatPtr attr = mouse.getFloatAttribute("Speed", true);
    if (attr) attr->setValueProvider(Attr::makeValueProvider(speed), load);
}

} // namespace

bool CDirectInput8::saveMouse(const AttrHolder& object)
{
    AttrHolder mouse = AttrHolder::fromAttribute(object.createAttribute(Attr::TYPE_OBJECT, "Mouse"));
    Vector3* const fields[] = {&m_mouse.PosRangeMin, &m_mouse.PosRangeMax, &m_mouse.CurPos, &m_mouse.DeltaPos};
    for (int i = 0; i < 4; ++i)
        if (Attr::StringPtr s = mouse.getStringAttribute(kMouseVectors[i], true)) s->setValue(Vector3ToString(*fields[i]));
    bindSpeed(mouse, &m_mouse.speed, false);
    return true;
}

// Without a Mouse object nothing changes and the result is false. A vector whose text is missing
// or empty keeps its current value, so partial data is accepted.
bool CDirectInput8::loadMouse(const AttrHolder& object)
{
    AttrHolder mouse = AttrHolder::fromAttribute(object.getAttribute("Mouse"));
    if (!mouse) return false;
    Vector3* const fields[] = {&m_mouse.PosRangeMin, &m_mouse.PosRangeMax, &m_mouse.CurPos, &m_mouse.DeltaPos};
    for (int i = 0; i < 4; ++i) {
        const std::string text = Attr::getStringValue(mouse.getStringAttribute(kMouseVectors[i], false), "");
        if (!text.empty()) *fields[i] = StringToVector3(text);
    }
    bindSpeed(mouse, &m_mouse.speed, true);
    return true;
}

// --- bindings ----------------------------------------------------------------------------------

void CDirectInput8::loadKeyBindings() { loadKeyBindings(input_keys::kKeyBindingsFile); }

void CDirectInput8::loadKeyBindings(const std::string& path) { input_keys::loadKeyBindingsFile(path, m_keyboard.bindings); }

// One step only: with 30 bound to 44 and 44 bound to 30, the two keys swap instead of chasing each
// other. A key without a binding stands for itself.
int32_t CDirectInput8::getBoundKey(int32_t keyCode) const
{
    const auto it = m_keyboard.bindings.find(keyCode);
    return it == m_keyboard.bindings.end() ? keyCode : it->second;
}
