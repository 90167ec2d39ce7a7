/** @file HouseAudit.cpp The house audit's checks of one house and its report of them all. */
#include "debug/autotest/HouseAudit.h"

#include "map/houses/BasicHouse.h"
#include "map/houses/House.h"
#include "map/houses/HouseLocators.h"

namespace audits {

namespace {

std::string dashes(size_t n) { return std::string(n, '-'); }

}  // namespace

// Null parts leave the defaults in place: a house without a type keeps an empty name, kind 0 and
// three false flags, and one without locators keeps four zero counts. The checks then work on
// plain values and never need the house itself.
HouseFacts FactsOfHouse(CHouse& house)
{
    HouseFacts facts;
    CBasicHouse* type = house.getType();
    if (type) {
        facts.typeName = type->name;
        facts.kind = type->kind;
        facts.hasDestructionPorts = !type->getDestructPorts().empty();
        facts.hasDestructionEffects = !type->getEffectPorts().empty();
        facts.hasPhysicsParts = !type->getCollisionPorts().empty();
    }
    // The flag is kept apart from the counts so that a locator set with no points in it can be
    // told from no set at all.
    if (const CHouseLocators* locators = house.getLocators()) {
        facts.hasLocators = true;
        facts.entry = locators->count(LocatorEntry);
        facts.fire = locators->count(LocatorFire);
        facts.info = locators->count(LocatorInfo);
        facts.bridge = locators->count(LocatorBridge);
    }
    return facts;
}

// Appends to both strings and clears neither, so text the caller already put there stays in front.
// For an ordinary house with locators, entry 2, info 1 and fire 0, the point checks add "House
// entry points > 1!" and "House without fire point!" to the errors, while the description gets all
// four counts.
void TestHouse(const HouseFacts& f, std::string& errors, std::string& description)
{
    std::string& E = errors;
    std::string& D = description;
    D += "\n" + dashes(45) + "\nLocators:\n";
    if (!f.hasLocators) {
        E += "House without locators\n";
        D += "House without locators\n";
    }
    // Without a locator set the counts are taken as 0 whatever the facts hold, so such a house
    // also collects the faults for its missing entry, info and fire points.
    const int entry = f.hasLocators ? f.entry : 0, info = f.hasLocators ? f.info : 0;
    const int fire = f.hasLocators ? f.fire : 0, bridge = f.hasLocators ? f.bridge : 0;
    D += "House ENTRY point count = " + std::to_string(entry) + "\n";
    if (entry == 0) E += "House without entry points!\n";
    if (entry > 1) E += "House entry points > 1!\n";
    D += "House INFO point count = " + std::to_string(info) + "\n";
    if (info == 0) E += "House without info point!\n";
    if (info > 1) E += "House info points > 1!\n";
    D += "House FIRE point count = " + std::to_string(fire) + "\n";
    if (fire == 0) E += "House without fire point!\n";
    D += "House BRIDGE point count = " + std::to_string(bridge) + "\n";
    // Only bridges and trenches must have a bridge point. Neither fire nor bridge points have an
    // upper limit, unlike entry and info points.
    if (bridge == 0 && (f.kind == Bridge || f.kind == Trench)) E += "House without bridge point!\n";
    D += "End locators:\n" + dashes(45) + "\n";

    D += "\n" + dashes(45) + "\nDestruction:\n";
    // Missing destruction data is written to both texts, because the description has no count line
    // here that would show it.
    auto both = [&](const char* line) {
        E += line;
        D += line;
    };
    if (!f.hasDestructionPorts) both("Have not destruction ports.\n");
    if (!f.hasDestructionEffects) both("Have not effects.\n");
    if (!f.hasPhysicsParts) both("Have not physics parts.\n");
    D += "End destruction:\n" + dashes(45) + "\n";
}

std::string SurvivedLine(int blasts) { return "Object not killed by " + std::to_string(blasts) + " grenades!\n"; }

AuditReport HouseAuditReport(const HouseFindings& findings)
{
    AuditReport report;
    std::string errors = findings.general;
    // The heading appears only when there is something under it, so findings without faults leave
    // the error text empty. An entry in the error map counts even if its text is empty, so a type
    // without faults must have no entry.
    if (!findings.errors.empty() || !errors.empty()) errors = "ERRORS:\n" + errors;
    for (const auto& [name, text] : findings.errors) errors += name + ":\n" + text + "\n";
    std::string descriptions;
    if (!findings.descriptions.empty()) descriptions = "\n\n\nDESCRIPTIONS:\n";
    const std::string separator = "\n" + dashes(67) + "\n";
    // The type name stands both before and after its text, which marks the end of a long
    // description as well as its start.
    for (const auto& [name, text] : findings.descriptions) descriptions += separator + name + ":\n" + text + name + separator;
    // What was found of every house is shown either way; only faults fail the audit.
    report.errors = errors;
    report.information = descriptions;
    return report;
}

}  // namespace audits
