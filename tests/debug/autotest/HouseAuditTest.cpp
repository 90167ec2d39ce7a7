/** @file HouseAuditTest.cpp The house audit's checks on made-up facts, its report, and our house types as the game places them. */
#include "debug/autotest/HouseAudit.h"

#include "core/attr/XmlParsing.h"
#include "map/MapTestSupport.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

using audits::HouseFacts;

namespace {

// Builds facts that TestHouse finds no fault in, so that each case below starts from a faultless
// house and changes only what it is about. Every kind gets one entry, one info and one fire point.
HouseFacts sound(int kind = Habitation)
{
    HouseFacts f;
    f.typeName = "cottage";
    f.kind = kind;
    f.hasLocators = true;
    f.entry = f.info = f.fire = 1;
    // The condition reads as (Bridge or Trench) ? 1 : 0, since || binds tighter than ?:. Only
    // these two kinds get a bridge point: sound(Trench) has 1 and sound() has 0, and the "sound"
    // case shows that a plain house is not faulted for having none.
    f.bridge = kind == Bridge || kind == Trench ? 1 : 0;
    f.hasDestructionPorts = f.hasDestructionEffects = f.hasPhysicsParts = true;
    return f;
}

class ShippedHouses : public maptest::MapFixture {};

}  // namespace

TEST(HouseAudit, EachRuleNamesItsFaultAndEveryCountIsDescribed)
{
    // One row: the facts are held by value, so a row keeps its own copy, and errors is the whole
    // expected text, compared exactly, so both the wording and the order of the faults matter.
    struct Case {
        const char* what;
        HouseFacts facts;
        const char* errors;
    };
    HouseFacts twoEntries = sound();
    twoEntries.entry = 2;
    HouseFacts trench = sound(Trench);
    // Takes away the point that sound(Trench) put in, which leaves the missing bridge point as the
    // only fault.
    trench.bridge = 0;
    HouseFacts plain = sound();
    HouseFacts noLocators = sound();
    // The counts stay at 1 on purpose. The expected text still reports entry, info and fire points
    // as missing, so without a locator set the counts must be disregarded.
    noLocators.hasLocators = false;
    HouseFacts noDestruction = sound();
    noDestruction.hasDestructionPorts = noDestruction.hasDestructionEffects = noDestruction.hasPhysicsParts = false;
    // Starts from a bridge, which keeps its bridge point, and gives it two faults at once: the
    // info fault must come before the fire one.
    HouseFacts twoInfos = sound(Bridge);
    twoInfos.info = 2;
    twoInfos.fire = 0;
    const Case cases[] = {
        {"sound", plain, ""},
        {"two entries", twoEntries, "House entry points > 1!\n"},
        {"a trench without bridge points", trench, "House without bridge point!\n"},
        {"two infos, no fire", twoInfos, "House info points > 1!\nHouse without fire point!\n"},
        {"no locator set", noLocators,
         "House without locators\nHouse without entry points!\nHouse without info point!\nHouse without fire point!\n"},
        {"no destruction data", noDestruction, "Have not destruction ports.\nHave not effects.\nHave not physics parts.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string errors, description;
        audits::TestHouse(c.facts, errors, description);
        EXPECT_EQ(errors, c.errors);
        // A search with rfind from position 0 can match only at the very start, so this checks
        // that the description begins with the 45-dash rule and the heading, without scanning the
        // rest.
        EXPECT_EQ(description.rfind("\n" + std::string(45, '-') + "\nLocators:\n", 0), 0u);
        // For the "no locator set" row the facts say entry = 1, yet the description must print 0.
        EXPECT_NE(description.find("House ENTRY point count = " + std::to_string(c.facts.hasLocators ? c.facts.entry : 0) + "\n"),
                  std::string::npos);
        EXPECT_NE(description.find("House BRIDGE point count = "), std::string::npos);
        // Comparing two truth values checks both directions in every row: the sentence is there
        // when the locators are missing and absent when they are not. The effects line below works
        // the same way.
        EXPECT_EQ(description.find("House without locators") != std::string::npos, !c.facts.hasLocators);
        EXPECT_EQ(description.find("Have not effects.") != std::string::npos, !c.facts.hasDestructionEffects);
    }
}

TEST(HouseAudit, TheReportListsHousesInNameOrderAndOnlyFaultsFailIt)
{
    audits::HouseFindings findings;
    // With no findings at all the report passes and its text is empty, without even a heading.
    EXPECT_FALSE(audits::HouseAuditReport(findings).failed());
    EXPECT_EQ(audits::HouseAuditReport(findings).text(), "");

    // The cottage goes in before the barn, so a report in order of insertion would not match the
    // text expected below.
    findings.descriptions["cottage"] = "found\n";
    findings.descriptions["barn"] = "seen\n";
    const std::string line = "\n" + std::string(67, '-') + "\n";
    audits::AuditReport report = audits::HouseAuditReport(findings);
    EXPECT_FALSE(report.failed());
    // Each house is framed by a rule, its name with a colon, its description, its name again and a
    // closing rule. Since every rule begins and ends with a line break, an empty line stands
    // between the two houses. Descriptions are information only, so the report above has not
    // failed.
    EXPECT_EQ(report.information, "\n\n\nDESCRIPTIONS:\n" + line + "barn:\nseen\nbarn" + line + line + "cottage:\nfound\ncottage" + line);

    findings.general = "Cannot create house tower\n";
    findings.errors["cottage"] = "House without fire point!\n";
    report = audits::HouseAuditReport(findings);
    EXPECT_TRUE(report.failed());
    // The general error comes first and under no house name, then each faulty house under its own.
    // The barn has no error and is not listed here.
    EXPECT_EQ(report.errors, "ERRORS:\nCannot create house tower\ncottage:\nHouse without fire point!\n\n");
}

TEST_F(ShippedHouses, OurHouseTypesHoldOnlyTheirKnownFindingsAndADamagedCopyIsNamed)
{
    // Bridges and trenches are held by their bridge points, not entered: the audit's rules for houses
    // find them without entry, info and fire points, and without smoke and fire effects.
    const std::string heldByBridgePoints = "House without entry points!\nHouse without info point!\nHouse without fire point!\n";
    // The exact error text expected of each house type, empty where none is expected. A type added
    // to the game's data needs a row here, or the loop below stops at it.
    const std::map<std::string, std::string> known = {
        {"barn", ""},
        {"cottage", ""},
        {"bridge_span", heldByBridgePoints + "Have not effects.\n"},
        {"trench_straight", heldByBridgePoints + "Have not destruction ports.\nHave not effects.\n"},
    };
    // Places a house of the named type, collects its facts, runs the audit on them and returns the
    // error text. Every type is placed at the same point, so the house is deleted again before the
    // next call.
    auto findingsOf = [&](const std::string& name) {
        CHouse* house = placeHouse(name, Vector3(1000, 0, -1000));
        // This text equals none of the expected ones, so a house that could not be placed fails
        // the caller's comparison.
        if (!house) return std::string("no house");
        std::string errors, description;
        const HouseFacts facts = audits::FactsOfHouse(*house);
        EXPECT_EQ(facts.typeName, name);
        audits::TestHouse(facts, errors, description);
        manager->deleteHouse(house);
        return errors;
    };
    std::vector<std::string> names;
    manager->getTypeNames(names);
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        if (name == "__default__") continue;
        SCOPED_TRACE(name);
        const auto it = known.find(name);
        // Has to stop the test, not just record a failure, because the next line reads through the
        // iterator.
        ASSERT_NE(it, known.end()) << "a house type the audit's findings do not know";
        EXPECT_EQ(findingsOf(name), it->second);
    }

    // The damaged copy: the cottage's entry point made a second info point.
    std::ifstream in(std::string(TARNVALE_SOURCE_DIR) + "/data/Objects/Houses/cottage.xml", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. If the file cannot be opened the text is empty, and the search for the entry
    // locator below stops the test.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string entry = "<LocatorType value=\"entry\" />";
    ASSERT_NE(text.find(entry), std::string::npos);
    text.replace(text.find(entry), entry.size(), "<LocatorType value=\"info\" />");
    TiXmlDocument document;
    ASSERT_TRUE(core::parseXml(document, text.c_str(), nullptr));
    CBasicHouse* cottage = manager->findType("cottage");
    ASSERT_NE(cottage, nullptr);
    cottage->getLocators();  // the type's own description first, so the damaged one is not read over
    // This changes the type itself, so it has to come after the loop, which expects the cottage to
    // have no findings.
    ASSERT_TRUE(cottage->loadDescription(document.RootElement(), "cottage (damaged)"));
    // One locator changed kind, so the entry points go from 1 to 0 and the info points from 1 to
    // 2: two faults from a single edit.
    EXPECT_EQ(findingsOf("cottage"), "House without entry points!\nHouse info points > 1!\n");
}
