/** @file SLScriptHandles.h The handles a script class puts under "_ptr" in place of objects that may die first. */
#pragma once

#include <map>
#include <memory>

namespace slscript {

/**
 * Stands between scripts and game objects that die while scripts may still hold them: a script
 * object carries the address of a handle, never of the game object, and the handle is emptied
 * when its object goes. A method then looks its object up through the handle and, finding none,
 * gives its neutral answer instead of touching freed memory.
 *
 * Handles are kept until the holder dies, even once emptied, so that no later handle takes the
 * address of one a script still carries; a new object at a freed object's address gets a new
 * handle. Owns: every handle it gave out (one per object shown to scripts, a small number).
 * Main thread only.
 */
template <class T>
class ScriptHandles {
public:
    /// The handle address to put under "_ptr" for `object`, the same one while the object lives; null for null.
    void* handleOf(T* object)
    {
        if (!object) return nullptr;
        Handle*& live = m_live[object];
        if (!live) {
            auto made = std::make_unique<Handle>(Handle{object});
            live = made.get();
            m_handles[live] = std::move(made);
        }
        return live;
    }

    /// The object behind a handle address; null for an address it never gave out or an object that is gone.
    T* objectOf(const void* handle) const
    {
        const auto found = m_handles.find(handle);
        return found == m_handles.end() ? nullptr : found->second->object;
    }

    /// The object is gone: its handle stops reaching it.
    void forget(const T* object)
    {
        const auto found = m_live.find(object);
        if (found == m_live.end()) return;
        found->second->object = nullptr;
        m_live.erase(found);
    }

private:
    struct Handle {
        T* object;  ///< null once forgotten
    };
    std::map<const T*, Handle*> m_live;                          ///< the handle of each object still alive
    std::map<const void*, std::unique_ptr<Handle>> m_handles;  ///< every handle given out, by address
};

/**
 * The same for objects scripts reach by an id (a player, a person, a player's science): the handle
 * keeps the id, and each call looks the object up by it anew, so an object that died is simply not
 * found. A handle stays the same for an id until forgetAll; handles are kept until the holder dies.
 */
class ScriptIdHandles {
public:
    /// The handle address to put under "_ptr" for the id.
    void* handleOf(int id)
    {
        Handle*& live = m_live[id];
        if (!live) {
            auto made = std::make_unique<Handle>(Handle{id, true});
            live = made.get();
            m_handles[live] = std::move(made);
        }
        return live;
    }

    /// The id behind a handle address; false for an address it never gave out or a forgotten handle.
    bool idOf(const void* handle, int& id) const
    {
        const auto found = m_handles.find(handle);
        if (found == m_handles.end() || !found->second->live) return false;
        id = found->second->id;
        return true;
    }

    /// Every handle given out so far stops reaching its id; an id asked for later gets a new handle.
    void forgetAll()
    {
        for (auto& [id, handle] : m_live) handle->live = false;
        m_live.clear();
    }

private:
    struct Handle {
        int id;
        bool live;  ///< false once forgotten
    };
    std::map<int, Handle*> m_live;                              ///< the current handle of each id
    std::map<const void*, std::unique_ptr<Handle>> m_handles;  ///< every handle given out, by address
};

}  // namespace slscript
