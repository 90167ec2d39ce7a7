/** @file HouseAudit.h What the house audit finds of each house type: its locators, its destruction data, whether ten blasts bring it down. */
#pragma once

#include "debug/autotest/Audits.h"

#include <map>
#include <string>
#include <vector>

class CHouse;

namespace audits {

/// What the audit reads of one house made of a type.
struct HouseFacts {
    std::string typeName;
    int kind = 0;              ///< the type's kind: 4 bridge, 5 trench, others ordinary houses
    bool hasLocators = false;  ///< the house has a locator set
    int entry = 0, fire = 0, info = 0, bridge = 0;
    bool hasDestructionPorts = false;
    bool hasDestructionEffects = false;
    bool hasPhysicsParts = false;
};

/// The facts of a house as placed (its type loaded on the way).
HouseFacts FactsOfHouse(CHouse& house);

/// The locator and destruction checks of one house: faults into `errors`, what was found into `description`.
void TestHouse(const HouseFacts& facts, std::string& errors, std::string& description);

/// The line a house that stands after the blasts adds to its description.
std::string SurvivedLine(int blasts);

/// The findings of every house type, kept by type name (byte order), and the faults of making them.
struct HouseFindings {
    std::string general;
    std::map<std::string, std::string> errors;
    std::map<std::string, std::string> descriptions;
};

/// The report: "ERRORS:" and each type's faults, then the descriptions between their separators; faults alone fail it.
AuditReport HouseAuditReport(const HouseFindings& findings);

}  // namespace audits
