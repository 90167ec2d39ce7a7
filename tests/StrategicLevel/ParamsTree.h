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

