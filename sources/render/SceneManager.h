/** @file SceneManager.h The scene manager: what one rendered view of the game holds and draws. */
#pragma once

namespace rend { class EffectManager; }

/**
 * The scene a render object belongs to. Render objects only ask it for its effect manager,
 * through which they find their effects by name.
 *
 * Owns: its effect manager (made and deleted by the full manager).
 */
class CSceneManager {
public:
    virtual ~CSceneManager() = default;

    rend::EffectManager* getEffectManager() const { return m_effectManager; }

protected:
    rend::EffectManager* m_effectManager = nullptr;
};
