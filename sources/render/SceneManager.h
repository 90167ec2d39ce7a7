/** @file SceneManager.h The scene manager: what one rendered view of the game holds and draws. */
#pragma once

#include <cstdint>

namespace rend { class EffectManager; }

/**
 * The scene a render object belongs to. Render objects ask it for its effect manager, through
 * which they find their effects by name, and count what they draw on it.
 *
 * Owns: its effect manager (made and deleted by the full manager).
 */
class CSceneManager {
public:
    virtual ~CSceneManager() = default;

    rend::EffectManager* getEffectManager() const { return m_effectManager; }
    int32_t getPrimitiveCount() const { return m_primitiveCount; }
    void addPrimitives(int32_t count) { m_primitiveCount += count; }
    /// Draws from memory made this frame by any renderer.
    static int32_t& immediateDrawCalls()
    {
        static int32_t count = 0;
        return count;
    }

protected:
    rend::EffectManager* m_effectManager = nullptr;
    int32_t m_primitiveCount = 0;
};
