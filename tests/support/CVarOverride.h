/** @file CVarOverride.h Sets a configuration variable for one test and puts the old text back. */
#pragma once

#include "core/config/CVar.h"

#include <string>

/**
 * Gives a configuration variable a value for the life of the object:
 *
 *     CVarOverride quality("w_PhysicsQuality", "0");
 *
 * A name that is not registered changes nothing (`found()` tells).
 */
class CVarOverride {
public:
    CVarOverride(const char* name, const char* text) : m_var(CVar_Find(name))
    {
        if (m_var) {
            m_old = m_var->getValueText();
            m_var->setFromText(text);
        }
    }
    ~CVarOverride()
    {
        if (m_var) m_var->setFromText(m_old);
    }
    CVarOverride(const CVarOverride&) = delete;
    CVarOverride& operator=(const CVarOverride&) = delete;
    bool found() const { return m_var != nullptr; }

private:
    CVar* m_var;
    std::string m_old;
};
