/** @file ParamsTree.h A game parameter tree written in a strategic test. */
#pragma once

#include "core/attr/OIPAttribute.h"
#include "core/attr/OIPLoader.h"

#include <cstdio>
#include <cstdlib>
#include <string>

/**
 * Parses `<object name="GameParams">` + body + `</object>` as the game parameter tree and keeps it
 * for the life of the object. A body that does not parse is a fault of the caller's text: the
 * parser's message goes to the error stream and the program stops.
 */
class ParamsTree {
public:
    explicit ParamsTree(const std::string& body)
    {
        const std::string xml = "<root><object name=\"GameParams\">" + body + "</object></root>";
        std::string error;
        m_root = OIP::loadAttributeTree(xml.data(), uint32_t(xml.size()), m_pool, &error);
        if (!m_root) {
            std::fprintf(stderr, "parameter tree does not parse: %s\n", error.c_str());
            std::abort();
        }
    }
    ~ParamsTree()
    {
        if (m_root) m_root->~CompoundAttribute();
        m_pool.clear();
    }
    ParamsTree(const ParamsTree&) = delete;
    ParamsTree& operator=(const ParamsTree&) = delete;

    const OIP::IAttribute* root() const { return m_root; }

private:
    OIP::BlockPool m_pool;
    OIP::CompoundAttribute* m_root = nullptr;
};

// Rows of the parameter tables, written as the game's parameter files write them.

inline std::string intField(const std::string& name, int value)
{
    return "<integer name=\"" + name + "\" value=\"" + std::to_string(value) + "\"/>";
}
inline std::string floatField(const std::string& name, float value)
{
    return "<float name=\"" + name + "\" value=\"" + std::to_string(value) + "\"/>";
}
inline std::string textField(const std::string& name, const std::string& value)
{
    return "<string name=\"" + name + "\" value=\"" + value + "\"/>";
}

/// A squad template of the "Units" table: its key, nation, squad size and health, then the further fields in `more`.
inline std::string squadTemplate(const std::string& name, const std::string& nation, int size, float health, const std::string& more = {})
{
    return "<object name=\"" + name + "\">" + textField("Nation", nation) + intField("SquadSize", size) + floatField("Health", health) +
           more + "</object>";
}
/// A template's kind on the campaign map and in the battle's tables.
inline std::string squadKinds(const std::string& slType, const std::string& tableType)
{
    return textField("SLType", slType) + textField("TableType", tableType);
}
/// What a squad of the template takes to make: days, industry, science and people.
inline std::string squadCosts(int days, int industry, int science, int population)
{
    return intField("ProductionTime", days) + intField("IndustryCost", industry) + intField("ScienceCost", science) +
           intField("PopulationCost", population);
}
