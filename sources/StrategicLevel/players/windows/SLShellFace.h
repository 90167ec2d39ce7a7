/** @file SLShellFace.h What science and the strategic windows reach of the game's shell and the strategic interface. */
#pragma once

#include "StrategicLevel/map/faces/FaceRecord.h"
#include "core/maths/Vector.h"

#include <string>

/**
 * The game's shell (main menu, media configuration, videos, interface sounds, hyper-text message
 * boxes) and the parts of the strategic interface not built yet (game messages, the middle panel),
 * as science and its windows call them. The strategic session installs the real
 * one; until then the null object records every call and answers "nothing".
 */
class SLShellFace {
public:
    virtual ~SLShellFace() = default;
    /// The main menu is shown at the next frame (the campaign ends).
    virtual void requestMainMenu() = 0;
    /// A text of the media configuration by dotted path ("OutroVideo.Defeat"); empty when absent.
    virtual std::string mediaString(const std::string& path) const = 0;
    virtual void playVideo(const std::string& file) = 0;
    /// The interface sound "SoundFX." + name, once, at full volume.
    virtual void playGuiSound(const std::string& name) = 0;
    /// The sound effect "SoundFX." + name, once, heard from a point of the map.
    virtual void playSound3D(const std::string& name, const Vector3& at) = 0;
    /// The file of the sound effect "SoundFX." + name (a panel plays it while shown); empty when none.
    virtual std::string soundFxFile(const std::string& name) const = 0;
    /// A hyper-text message box of an argument-string key with its argument pairs ("tech|Steam|").
    virtual void showMessageBoxHT(const std::string& key, const std::string& arguments) = 0;
    /// A game message of a kind with its text key and the nation and technology it names.
    virtual void addGameMessage(int kind, const std::string& key, const std::wstring& nation, const std::wstring& tech) = 0;
    /// The middle panel is refreshed when the local player has a city or a person selected.
    virtual void refreshSelectionPanel() = 0;

    static SLShellFace& get();
    static void install(SLShellFace* face);
};

class SLNullShell : public SLShellFace {
public:
    void requestMainMenu() override { record.add("requestMainMenu"); }
    std::string mediaString(const std::string& path) const override
    {
        record.add("mediaString " + path);
        return {};
    }
    void playVideo(const std::string& file) override { record.add("playVideo " + file); }
    void playGuiSound(const std::string& name) override { record.add("playGuiSound " + name); }
    void playSound3D(const std::string& name, const Vector3&) override { record.add("playSound3D " + name); }
    std::string soundFxFile(const std::string& name) const override
    {
        record.add("soundFxFile " + name);
        return {};
    }
    void showMessageBoxHT(const std::string& key, const std::string& arguments) override
    {
        record.add("showMessageBoxHT " + key + " " + arguments);
    }
    void addGameMessage(int kind, const std::string& key, const std::wstring& nation, const std::wstring& tech) override;
    void refreshSelectionPanel() override { record.add("refreshSelectionPanel"); }
    mutable FaceRecord record;
};
