/** @file BenchShell.h The shell of the level benchmarks: a mission in a scratch game root, nothing drawn, played or shown. */
#pragma once

#include <string>

#include "tacticlevel/level/LevelShell.h"

namespace levelbench {

/** A shell of a mission in a scratch game root; nothing is drawn, played or shown. */
struct BenchShell : LevelShell {
    int gameMode() const override { return 3; }
    int levelType() const override { return 2; }
    bool gameplayActive() const override { return true; }
    float frameTime() const override { return 1.0f / 30.0f; }
    gfx::Device* device() const override { return nullptr; }
    gfx::EffectDevice* effectDevice() const override { return nullptr; }
    void publishSceneManager(CSceneManager*) override {}
    CSceneManager* publishedSceneManager() const override { return nullptr; }
    AttrHolder params;
    AttrHolder gameParams() const override { return params; }
    AttrHolder mediaConfig() const override { return AttrHolder(); }
    bool profileOption(const std::string&, bool fallback) const override { return fallback; }
    int initialExperience() const override { return 0; }
    void loadingScreenStep(const std::string&) override {}
    void playMusicList(const std::string&) override {}
    void playSound(const std::string&, float) override {}
    void clearScreenMessages() override {}
    void makeLevelMessageAreas() override {}
    void showOverlay(const std::string&) override {}
    void hideOverlay(const std::string&) override {}
    std::string cursorName() const override { return "default"; }
    void setCursor(const std::string&) override {}
    void placeCursorAtMouse() override {}
    void setGameSpeed(int) override {}
};

}  // namespace levelbench
