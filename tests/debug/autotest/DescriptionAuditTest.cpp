/** @file DescriptionAuditTest.cpp The soldiers' and guns' description audit on small made-up descriptions and unit tables. */
#include "debug/autotest/DescriptionAudit.h"

#include "core/attr/AttrXml.h"
#include "core/attr/OIPAttribute.h"
#include "core/attr/OIPLoader.h"
#include "engine/factory/EnumRegistry.h"

#include <gtest/gtest.h>

#include <map>

namespace {

/// An audit over descriptions held as texts and a set of mounted file names.
struct Fixture {
    // The descriptions map a path to its XML text. A path that is not in the map stands for a file
    // that cannot be read.
    std::map<std::string, std::string> descriptions;
    std::set<std::string> mounted;
    // Maps the path of each repaired description to the name of its root object. Two writes to one
    // path would leave one entry.
    std::map<std::string, std::string> written;
    audits::DescriptionAudit audit;

    Fixture()
    {
        // The three callbacks capture this object's address, so a Fixture must stay where it was
        // built: a copy would still read and write the first one's maps.
        audit.exists = [this](const std::string& name) { return mounted.count(name) != 0; };
        audit.load = [this](const std::string& path) {
            const auto it = descriptions.find(path);
            if (it == descriptions.end()) return AttrHolder();
            // The description's root object, as the game's reader gives it.
            return Attr::parseXmlText(it->second.c_str());
        };
        audit.writeRepair = [this](const std::string& path, const AttrHolder& root) {
            written[path] = root.asAttribute()->getName();
            // Keeps the repaired tree after the run, so that a test can look up what was added to
            // it.
            lastRepair = root;
            return true;
        };
    }

    void run(const std::string& unitRows)
    {
        const std::string xml = "<root><object name=\"GameParams\"><object name=\"Units\">" + unitRows + "</object></object></root>";
        // The unit table lives only as long as this call. What the tests read afterwards are the
        // audit's own results and lastRepair.
        OIP::BlockPool pool;
        const OIP::IAttribute* params = OIP::loadAttributeTree(xml.data(), uint32_t(xml.size()), pool);
        // A failed assertion leaves run() only; the calling test goes on and then fails on its own
        // expectations.
        ASSERT_NE(params, nullptr);
        audit.auditUnits(params);
    }

    AttrHolder lastRepair;
};

std::string row(const std::string& name, const std::string& type, const std::string& smu)
{
    return "<object name=\"" + name + "\"><string name=\"TableType\" value=\"" + type + "\"/><string name=\"SMU\" value=\"" + smu +
           "\"/></object>";
}

// One mesh with the single state STAND and the single animation "stay"; the files argument is a
// row of file() results placed inside that animation.
std::string mesh(const std::string& name, const std::string& files)
{
    return "<object name=\"" + name + "\"><object name=\"AnimationsStates\"><object name=\"STAND\"><object name=\"Animations\">" +
           "<object name=\"stay\">" + files + "</object></object></object></object></object>";
}

std::string file(int n, const std::string& value)
{
    return "<string name=\"FileName" + std::to_string(n) + "\" value=\"" + value + "\"/>";
}

// Ends inside the name attribute. The caller goes on with the object's name and the closing quote,
// and has to close both the object and the root.
const char* const kHead = "<?xml version=\"1.0\"?><root><object name=\"";

}  // namespace

TEST(DescriptionAudit, MeshNamesAnimationFilesAndUnusedAnimationsAreNamedOnce)
{
    Fixture f;
    // File number 3 is left out, so the count stops after 2. skipped.anim is not mounted either
    // and would be reported if number 4 were read.
    f.descriptions["man.xml"] = std::string(kHead) + "man\"><object name=\"Graphics\">" + mesh("body", file(1, "stay.anim") + file(2, "gone.anim") + file(4, "skipped.anim")) +
                                mesh("Lenta", file(1, "belt.anim")) + "<object name=\"Hat1\"/></object></object></root>";
    // The meshes sit one level down, in a sub-unit. Here "Lenta" is accepted and "Wheel" is the
    // wrong name, the reverse of a rule shared with soldiers.
    f.descriptions["gun.xml"] = std::string(kHead) + "gun\"><object name=\"SubUnits\"><object name=\"Gunner1\"><object name=\"Graphics\">" +
                                mesh("Lenta", file(1, "belt.anim")) + mesh("Wheel", file(1, "wheel.anim")) + "</object></object></object></object></root>";
    f.mounted = {"stay.anim", "belt.anim", "wheel.anim"};
    // The paths mix both slashes and different case, and all of them have to be recognised. Only
    // what lies under Infantry can end up as unused: track.anim is named by no description and
    // still isn't listed.
    f.audit.addAnimationFile("data/Objects/Units/Infantry/stay.anim", "stay.anim");
    f.audit.addAnimationFile("data\\OBJECTS\\Units\\Infantry\\spare.anim", "spare.anim");
    f.audit.addAnimationFile("data/Objects/Units/Infantry/byMissing.anim", "byMissing.anim");
    f.audit.addAnimationFile("data/Objects/Units/Artillery/wheel.anim", "wheel.anim");
    f.audit.addAnimationFile("data/Objects/Units/Tanks/track.anim", "track.anim");
    // man.xml is given by two rows to show that its faults come out once. The rows for other.xml,
    // missing.xml and the empty path have no text behind them and add no error line of their own.
    f.run(row("a_man", "soldier", "man.xml") + row("b_man_again", "soldier", "man.xml") + row("c_gun", "artillery", "gun.xml") +
          row("d_capital", "Soldier", "other.xml") + row("e_missing", "soldier", "missing.xml") + row("f_blank", "soldier", ""));

    // Meshes in name order. "Lenta" is a soldier's fault only; a mesh without animations is named; the numbering ends at the first gap;
    // a description named twice is read once; the animation only a missing description would name stays unused.
    EXPECT_EQ(f.audit.errors,
              "Unit man.xml: No animations for mesh (Hat1)\n"
              "Unit man.xml: Invalid mesh name (Lenta)\n"
              "Unit man.xml: Animation file not found (gone.anim)\n"
              "Unit gun.xml: Invalid mesh name (Wheel)\n"
              "---\nUnused animations for soldiers:\nbyMissing.anim\nspare.anim\n");
    // The set also holds the paths that could not be read, the empty one among them, and other.xml
    // from the row whose type is spelled with a capital.
    EXPECT_EQ(f.audit.checkedDescriptions, (std::set<std::string>{"", "gun.xml", "man.xml", "missing.xml", "other.xml"}));
}

TEST(DescriptionAudit, KeyframeFilesMissingFromADescriptionAreNamedAndRepairedOnlyInTheCopy)
{
    const EnumTable& states = GetEnumTable("UnitState");
    const EnumTable& kinds = GetEnumTable("AnimationType");
    // The names used below must be known to the enum tables. Checking this first separates an
    // incomplete table from a fault in the audit.
    ASSERT_GE(states.getValue("STAND"), 0);
    ASSERT_GE(kinds.getValue("stay"), 0);
    ASSERT_GE(kinds.getValue("shoot"), 0);
    // Only "stay" is described, so a "shoot" keyframe file that is mounted has no entry and must
    // be reported.
    const std::string keyframes =
        "<object name=\"KeyframeAnimSettings\"><object name=\"AnimationsStates\"><object name=\"STAND\"><object name=\"Animations\">"
        "<object name=\"stay\"><string name=\"FileName1\" value=\"x.crv\"/></object></object></object></object></object>";
    // The same settings stand at two depths, in Mount and in a part nested in it. Without "ZPort_"
    // the inner part is DPort_Shell, which gives gun_DPort_Shell_shoot.keyframe.
    const std::string gun = std::string(kHead) + "gun\"><object name=\"SubUnits\"><object name=\"Mount\">" + keyframes +
                            "<object name=\"SubUnits\"><object name=\"ZPort_DPort_Shell\">" + keyframes +
                            "</object></object></object></object></object></root>";
    for (const bool repair : {false, true}) {
        SCOPED_TRACE(repair ? "repairing" : "reporting");
        Fixture f;
        f.descriptions["gun.xml"] = gun;
        // Only the files that exist count; the nested part's name loses its first six characters.
        f.mounted = {"gun_Mount_shoot.keyframe", "gun_DPort_Shell_shoot.keyframe", "gun_Mount_stay.keyframe"};
        f.audit.repairDescriptions = repair;
        f.run(row("gun", "mortar", "gun.xml"));
        // The findings are the same in both modes; repairing adds to the report and takes nothing
        // from it.
        EXPECT_EQ(f.audit.errors, "Keyframe not in SMU: gun_Mount_shoot.keyframe\nKeyframe not in SMU: gun_DPort_Shell_shoot.keyframe\n");
        EXPECT_EQ(f.written.size(), repair ? 1u : 0u);
        if (!repair) continue;
        EXPECT_EQ(f.audit.repaired, std::vector<std::string>{"gun.xml"});
        // The path runs through objects that were already there down to "shoot", which the
        // description's text lacks and the repair has to create.
        const AttrHolder added = AttrHolder::fromAttribute(
            f.lastRepair.getAttributeByPath(Attr::AttrPath("SubUnits.Mount.KeyframeAnimSettings.AnimationsStates.STAND.Animations.shoot")));
        ASSERT_TRUE(added);
        EXPECT_EQ(added.getAttribute("FileName1")->getText(), "gun_Mount_shoot.keyframe");
    }
}
