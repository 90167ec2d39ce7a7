/** @file SLQuestsFace.h What the quests, bonus events and historical messages ask of the game around them. */
#pragma once

#include "StrategicLevel/map/faces/FaceRecord.h"

#include <string>

namespace gui_elements {
class HyperTextGuiElement;
}

/**
 * The boxes, sounds and switches of the running game that the quest manager, the bonus events and
 * the historical messages use. The quest model runs headless (tests, computer-only campaigns): the
 * null object records each call and answers "none"; the session installs the game's own.
 */
class SLQuestsUiFace {
public:
    virtual ~SLQuestsUiFace() = default;
    /**
     * The large hyper-text box of a new quest: caption, button layout (0 one button, 1 two, 2
     * three), the buttons' Lua ("Name|lua|Name|lua"), their caption keys ("IDS_Fulfil,IDS_Deny").
     * The element to fill with the quest's description, or null without an interface.
     */
    virtual gui_elements::HyperTextGuiElement* showQuestBox(const std::wstring& caption, int layout, const std::string& script,
                                                            const std::string& captionKeys) = 0;
    /// A button of the quest box just opened on or off.
    virtual void setQuestBoxButtonEnabled(const std::string& button, bool on) = 0;
    /// An OK box of `text` whose button runs `script` ("MsgBox/OK|lua"; empty: none).
    virtual void showMessageBox(const std::wstring& text, const std::string& script) = 0;
    /// The small box of bonus events and historical messages.
    virtual void showSmallBox(const std::wstring& caption1, const std::wstring& caption2, const std::wstring& text,
                              const std::wstring& attributes, const std::string& background) = 0;
    /// The sound configured for the event key, its success or failure form.
    virtual void playEventSound(const std::string& key, bool success) = 0;
    /// Hack hotkeys or cheat codes are on: the quest cheats work.
    virtual bool developerMode() const = 0;
    /// The game runs a tutorial (GameMode::Strategic).
    virtual void setTutorialGameMode() = 0;
    virtual void updateMainBar() = 0;
    /// An interface element flashes, or stops.
    virtual void setElementLighting(const std::string& name, bool on) = 0;
    virtual void enableElement(const std::string& name) = 0;
    /// The hire-person dialog stops flashing a person.
    virtual void stopPersonFlash() = 0;

    static SLQuestsUiFace& get();
    static void install(SLQuestsUiFace* face);
};

/// Records every call; no interface, no developer mode.
class SLNullQuestsUi : public SLQuestsUiFace {
public:
    gui_elements::HyperTextGuiElement* showQuestBox(const std::wstring& caption, int layout, const std::string& script,
                                                    const std::string& captionKeys) override;
    void setQuestBoxButtonEnabled(const std::string& button, bool on) override;
    void showMessageBox(const std::wstring& text, const std::string& script) override;
    void showSmallBox(const std::wstring& caption1, const std::wstring& caption2, const std::wstring& text,
                      const std::wstring& attributes, const std::string& background) override;
    void playEventSound(const std::string& key, bool success) override;
    bool developerMode() const override { return false; }
    void setTutorialGameMode() override;
    void updateMainBar() override;
    void setElementLighting(const std::string& name, bool on) override;
    void enableElement(const std::string& name) override;
    void stopPersonFlash() override;

    mutable FaceRecord record;
};
