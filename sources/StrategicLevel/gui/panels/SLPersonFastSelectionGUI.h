/** @file SLPersonFastSelectionGUI.h The row of the local player's persons' portraits: a click selects the person, a portrait can flash. */
#pragma once

#include "gui/game/ElementRef.h"
#include "gui/game/GamePanel.h"

#include <memory>
#include <string>
#include <vector>

class SLPerson;

/// What a portrait button can stand for: a person, a city or a fortification (a city's id for both).
struct SLFastSelectionEntry {
    enum Kind { Person = 0, City = 1, Fortification = 2 };
    Kind kind = Person;
    int cityId = -1;
    SLPerson* person = nullptr;
    bool operator==(const SLFastSelectionEntry& o) const { return kind == o.kind && cityId == o.cityId && person == o.person; }
};

/**
 * One portrait: the button B, its selection frame B "/sl_battle_main_panel_pers_selection" (shown
 * while its person is the selected one) and its flash picture B "/sl_battle_main_panel_pers_flash".
 * A flash changes phase every period (the flash picture on, the frame off, and back) and ends
 * after its duration unless endless; time runs in fixed steps of 1/30 s, one per update.
 *
 * Owns: nothing (the elements belong to the registry). Borrows: the person.
 */
class SLPortraitButton {
public:
    static constexpr float kStep = 1.0f / 30.0f;

    explicit SLPortraitButton(const std::string& buttonName);
    virtual ~SLPortraitButton() = default;

    void setSelected(bool on);
    void setFlashOn(bool on);
    void showButton();
    void hideButton();
    void startTimedFlash(float duration, float period);
    void startEndlessFlash(float period);
    void stopFlash();
    void updateFlash();
    /// The selection frame follows the map's first selected person; a new person sets the picture and tool tip (and may flash).
    void setPerson(SLPerson* person);
    void setEntry(const SLFastSelectionEntry& entry);

    gui_elements::GuiElement* getElement() const { return button.get(); }
    SLPerson* getPerson() const { return person; }
    bool isSelected() const { return selected; }
    bool isFlashing() const { return flashing; }
    bool isFlashOn() const { return flashOn; }

    // The flash's state, as the bar sets it for a person's flash.
    bool flashing = false;
    bool endless = false;
    float duration = 0, elapsed = 0, period = 5.0f, phaseTimer = 0;

private:
    void setPicture(const std::string& material);

    gui_elements::ElementRef<> button, selection, flash;
    bool selected = false;
    bool flashOn = false;
    bool hasEntry = false;
    SLFastSelectionEntry entry;
    SLPerson* person = nullptr;
};

/**
 * The bar of ten portraits "sl_person_fastselection_panel_pers" 1 .. 10 on the overlay
 * "SLPersonFastSelect": each frame the local player's first ten persons in their order, the rest
 * hidden. A click selects the portrait's person on the map and, unless Shift is held, centres the
 * camera on it. The Lua functions `sl_start_person_flash` and `sl_stop_person_flash` (a person's
 * key, or "" for every portrait) start and stop the flashes.
 *
 * One instance (getInstance); owns the ten buttons. Main thread only.
 */
class SLPersonFastSelectionGUI : public CSLBasePanel {
public:
    static constexpr const char* kOverlay = "SLPersonFastSelect";
    static constexpr int kButtons = 10;

    SLPersonFastSelectionGUI();
    ~SLPersonFastSelectionGUI() override;
    static SLPersonFastSelectionGUI* getInstance();

    /// The first button showing the person flashes (endless, or about 4 s blinking every 0.3 s).
    void startPersonFlash(SLPerson* person, bool endless);
    void stopPersonFlash(const SLPerson* person);
    void stopAllFlashes();
    void update(float);
    void setButtonEntry(int index, const SLFastSelectionEntry& entry);
    void actionPerformed(ActionEvent* event) override;

    SLPortraitButton& getButton(int index) const { return *buttons[size_t(index)]; }
    /// The Lua functions' work: "" stands for every portrait that shows a person.
    void startFlashByName(const std::string& key);
    void stopFlashByName(const std::string& key);

private:
    SLPortraitButton* buttonOf(const SLPerson* person) const;

    std::vector<std::unique_ptr<SLPortraitButton>> buttons;
};
