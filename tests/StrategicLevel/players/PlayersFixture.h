/** @file PlayersFixture.h A game parameter tree written in the test, for the strategic players. */
#pragma once

#include "core/attr/OIPAttribute.h"
#include "core/attr/OIPLoader.h"

#include <gtest/gtest.h>

#include <string>

/**
 * Parses `<object name="GameParams">` + body + `</object>` as the game parameter tree and keeps it
 * for the life of the object.
 */
class ParamsTree {
public:
    explicit ParamsTree(const std::string& body)
    {
        const std::string xml = "<root><object name=\"GameParams\">" + body + "</object></root>";
        std::string error;
        m_root = OIP::loadAttributeTree(xml.data(), uint32_t(xml.size()), m_pool, &error);
        EXPECT_NE(m_root, nullptr) << error;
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

/// A "Players" + suffix table of the given rows (each row: name, industry, science).
inline std::string playersTable(const std::string& suffix, std::initializer_list<const char*> names)
{
    std::string body = "<object name=\"Players" + suffix + "\">";
    int n = 0;
    for (const char* name : names) {
        ++n;
        body += std::string("<object name=\"") + name + "\"><integer name=\"Industry\" value=\"" +
                std::to_string(100 * n) + "\"/><integer name=\"Science\" value=\"" + std::to_string(10 * n) +
                "\"/></object>";
    }
    return body + "</object>";
}
