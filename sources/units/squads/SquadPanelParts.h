/** @file SquadPanelParts.h The elements of a squad's panel as the squad holds them (inside the unit layer only). */
#pragma once

#include "gui/game/ElementRef.h"
#include "units/squads/TLBaseSquad.h"

/// Held by reference, so each turns null when the interface deletes its element.
struct TLBaseSquad::Panel {
    gui_elements::ElementRef<> root, icon, level, health, reload;
};
