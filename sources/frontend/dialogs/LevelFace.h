/** @file LevelFace.h What the front end asks of the running level's HUD and of the strategic layer, filled in by those layers. */
#pragma once

/**
 * The front end's view of the layers above it that do not exist yet: the tactical level's HUD
 * (its middle panel, its right panel, its scene drawing the interface, the mission restart) and
 * the strategic layer (its middle panel and message strip, whether the local player is run by the
 * AI). The tactical and strategic levels install one; with none installed every answer is "no
 * such panel", "no AI" and "nothing to do", which is what a game without those levels is.
 *
 * Every method has a body, so a layer overrides only what it has.
 */
class FrontEndLevelFace {
public:
    virtual ~FrontEndLevelFace() = default;
    /// The strategic layer's local player is run by its AI (plain OK boxes are then not shown).
    virtual bool localPlayerRunByAI() const { return false; }
    /// Height in pixels of the strategic HUD's middle panel as it stands, or a negative value without one.
    virtual float strategicMiddlePanelHeight() const { return -1.0f; }
    /// Height in pixels of the strategic HUD's message strip ("sl_mb_panel"), 0 without one.
    virtual float strategicMessageStripHeight() const { return 0.0f; }
    /// Height in pixels of the tactical HUD's middle panel as it stands, or a negative value without one.
    virtual float tacticalMiddlePanelHeight() const { return -1.0f; }
    /// The tactical HUD's right panel slides out or back (the final screen does it once).
    virtual void toggleTacticalRightPanel() {}
    /// The tactical scene draws the interface and cursor in its own frame (the final screen over a battle).
    virtual void setTacticalSceneDrawsInterface(bool /*on*/) {}
    /// The running battle's (or the editor's) fog is switched, and its scene updated (the options' "Fog").
    virtual void setTacticalFog(bool /*on*/) {}
};

/// The installed face, or a face that answers "nothing there".
FrontEndLevelFace& CurrentLevelFace();
/// Installs the level's face (null: none); the installer keeps ownership.
void SetFrontEndLevelFace(FrontEndLevelFace* face);
