/** @file PlayersFixture.h Players tables written in the test. */
#pragma once

#include "StrategicLevel/ParamsTree.h"

#include <string>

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
