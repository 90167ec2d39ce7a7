/** @file DiplomacyHudFace.cpp The installed HUD of the diplomacy windows and its null object. */
#include "StrategicLevel/diplomacy/windows/DiplomacyHudFace.h"

#include "core/text/StringUtils.h"

namespace {

// Keeps one global HUD pointer and hands out either the installed HUD or a static null object, so
// callers of get need no null test. The null object's setters store the pause and the right
// panel's state for its getters to return, and its action calls each leave a line of text in the
// record.
SLNullDiplomacyHud g_nullHud;
SLDiplomacyHudFace* g_hud = nullptr;

}  // namespace

SLDiplomacyHudFace& SLDiplomacyHudFace::get() { return g_hud ? *g_hud : g_nullHud; }

void SLDiplomacyHudFace::install(SLDiplomacyHudFace* hud) { g_hud = hud; }

void SLNullDiplomacyHud::setPause(bool on)
{
    paused = on;
    record.add(std::string("setPause ") + (on ? "true" : "false"));
}

void SLNullDiplomacyHud::setRightPanelState(int state)
{
    rightState = state;
    record.add("setRightPanelState " + std::to_string(state));
}

int SLNullDiplomacyHud::playSoundFx(const std::string& name)
{
    record.add("playSoundFx " + name);
    // The diplomacy page takes -1 as having no sound and then skips stopSound.
    return -1;
}

void SLNullDiplomacyHud::stopSound(int handle) { record.add("stopSound " + std::to_string(handle)); }

void SLNullDiplomacyHud::addScreenMessage(const std::wstring& text) { record.add("addScreenMessage " + WStringToString(text)); }

void SLNullDiplomacyHud::addHotkeysFromGuiElement(const std::string& target, const std::string& source)
{
    record.add("addHotkeysFromGuiElement " + target + " " + source);
}
