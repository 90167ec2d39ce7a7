/** @file TLTankSquad.cpp The vehicles' squad: the marker hidden in direct control and the fuel or reload bar. */
#include "units/vehicles/TLTankSquad.h"

#include "core/config/CVar.h"
#include "engine/factory/EnumTables.h"
#include "engine/command/GameTimer.h"
#include "gui/GuiElement.h"
#include "gui/widgets/ProgressBarGuiElement.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitEnv.h"
#include "units/core/UnitRows.h"
#include "units/vehicles/TLCannonUnit.h"
#include "units/vehicles/TLTankUnit.h"
#include "units/vehicles/VehicleWeapons.h"

#include <algorithm>

// Collects the weapons afresh on each call and picks the kept index, so no weapon pointer outlives
// a call. The index fits because updatePanelIcon counted it over the same collectWeapons list.
// Null while nothing was chosen (index −1), once the vehicle is gone, or when it has too few
// weapons for the index.
TLBaseUnit* TLTankSquad::getBarWeapon() const
{
    TLBaseUnit* owner = m_barOwner.get();
    if (!owner || m_barWeaponIndex < 0) return nullptr;
    std::vector<TLBaseUnit*> weapons;
    vehicles::collectWeapons(*owner, weapons);
    return m_barWeaponIndex < int(weapons.size()) ? weapons[size_t(m_barWeaponIndex)] : nullptr;
}

float TLTankSquad::computeBarValue() const
{
    TLBaseUnit* weapon = getBarWeapon();
    if (!weapon) return 0.0f;
    float b = 0.0f;
    auto* first = dynamic_cast<TLTankUnit*>(getUnit(0));
    const BaseGameTimer* reload = nullptr;
    if (m_reloadTimer)
        if (const GameTimerManager* timers = GameTimerManager::getInstance()) reload = timers->findTimer(m_reloadTimer);
    const auto* timer = dynamic_cast<const GameTimer<TLBaseSquad>*>(reload);
    VehicleWeapons& weapons = vehicleweapons::weapons();
    const float rate = weapons.getRateOfFire(*weapon);
    const float since = weapons.getTimeSinceShot(*weapon);
    if (first && first->hasFlag(TLTankUnit::UF_DIRECT_CONTROL)) {
        b = first->getFuel();
    } else if (timer && timer->period > 0.0f) {
        // A period of 8 with 2 remaining gives 0.75: the bar fills as the reload nears its end.
        b = 1.0f - timer->remaining / timer->period;
    } else if (rate > 0.0f && since > 0.0f) {
        const float modifier = weapons.getRofModifier(*weapon);
        // 60 / rate is the time between two shots: rate 6 and modifier 1 give 10, so 4 after a
        // shot the bar stands at 0.4; modifier 2 halves the wait and gives 0.8.
        b = modifier > 0.0f ? since / ((60.0f / rate) / modifier) : 0.0f;
    }
    return std::clamp(b, 0.0f, 1.0f);
}

void TLTankSquad::updateScreenMarker()
{
    gui_elements::GuiElement* marker = getPanel();
    if (!marker) return;
    TLBaseSquad::updateScreenMarker();
    const TLBaseUnit* first = getUnit(0);
    // Hidden after the base call, so that this is the last word on the marker in this update.
    if (first && first->hasFlag(TLTankUnit::UF_DIRECT_CONTROL)) marker->hide();
    if (!getBarWeapon()) return;
    if (auto* bar = dynamic_cast<gui_elements::ProgressBarGuiElement*>(getPanelReloadBar()))
        bar->setProgress(computeBarValue(), false, true);
}

void TLTankSquad::updatePanelIcon(int playerId)
{
    TLBaseSquad::updatePanelIcon(playerId);
    // Squads of other players keep index −1 here, and updateScreenMarker then leaves their bar
    // alone.
    if (playerId != unitenv::myPlayerId()) return;
    TLBaseUnit* first = getUnit(0);
    if (!first) return;
    std::vector<TLBaseUnit*> weapons;
    vehicles::collectWeapons(*first, weapons);
    for (size_t i = 0; i < weapons.size(); ++i)
        if (!vehicleweapons::weapons().isMachineGun(*weapons[i])) {
            m_barOwner.set(first);
            // The index counts machine guns too, since getBarWeapon looks it up in the unfiltered
            // list.
            m_barWeaponIndex = int(i);
            if (gui_elements::GuiElement* bar = getPanelReloadBar()) bar->show();
            return;
        }
}

float TLTankSquad::getMaxSpeed() const { return unitrow::getParamOr(getTemplate(), ParamType::Speed, 0.0f); }
