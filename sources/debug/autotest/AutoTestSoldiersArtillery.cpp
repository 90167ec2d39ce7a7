/** @file AutoTestSoldiersArtillery.cpp The audit of the soldiers' and guns' description files, run by `--testName`. */
#include "debug/autotest/AuditFixtures.h"
#include "debug/autotest/DescriptionAudit.h"

#include "app/CBrenmoor.h"
#include "app/GameParams.h"
#include "core/attr/AttrXml.h"
#include "engine/vfs/VFSManager.h"

#include <cppunit/TestFixture.h>
#include <cppunit/extensions/HelperMacros.h>

#include <algorithm>
#include <filesystem>
#include <list>

namespace {

/// Where the repaired copies go: beside the game's own writable folders, never over the data it reads.
const char* const kRepairFolder = "repairs";

bool writeRepairedCopy(const std::string& path, const AttrHolder& root)
{
    std::string relative = path;
    for (char& c : relative)
        if (c == '\\') c = '/';
    // The table's paths are the game's own; a path that climbs out of the copy's folder is not followed.
    const std::filesystem::path target = std::filesystem::path(kRepairFolder) / relative;
    for (const auto& step : std::filesystem::path(relative))
        if (step == ".." || step.has_root_directory() || step.has_root_name()) return false;
    std::error_code failed;
    std::filesystem::create_directories(target.parent_path(), failed);
    if (failed) return false;
    return Attr::saveToXmlFile(target.string().c_str(), root, false, true);
}

}  // namespace

/**
 * Audits the description files of every soldier and gun of the unit table: mesh names, the
 * animation files they name, the figures' animations nobody names, and keyframe files a gun's
 * description does not list. "repairSmu" in the test parameters writes a copy of each
 * description with the missing keyframe entries added, under repairs/ in the game root.
 */
class AutoTestSoldiersArtillery : public CppUnit::TestFixture {
    CPPUNIT_TEST_SUITE(AutoTestSoldiersArtillery);
    CPPUNIT_TEST(testAll);
    CPPUNIT_TEST_SUITE_END();

public:
    void testAll()
    {
        const VFS::VFSManager* vfs = VFS::VFSManager::getInstance();
        CPPUNIT_ASSERT_MESSAGE("no file system", vfs != nullptr);
        audits::DescriptionAudit audit;
        const CBrenmoor* app = CBrenmoor::getInstance();
        audit.repairDescriptions = app && app->GetTestParams().find("repairSmu") != std::string::npos;
        audit.exists = [vfs](const std::string& name) {
            return vfs->getFile(VFS::bareNameOf(name), VFS::VFSManager::ByName) ||
                   vfs->getFile(name, VFS::VFSManager::ByNameOrPath);
        };
        audit.load = [](const std::string& path) {
            return path.empty() ? AttrHolder() : Attr::loadFromFile("res://" + path, std::string());
        };
        audit.writeRepair = &writeRepairedCopy;
        audit.log = [](const std::string& text) { autotests::LogAuditMessage(text); };

        std::list<VFS::FileHandle> animations;
        vfs->findFilesByExtension(".anim", animations, VFS::VFSManager::ByName);
        for (const VFS::FileHandle& file : animations)
            if (file) audit.addAnimationFile(file->getPath(), VFS::bareNameOf(file->getPath()));
        audit.auditUnits(GetGameParams());

        audits::AuditReport report;
        report.errors = audit.errors;
        for (std::string path : audit.repaired) {
            std::replace(path.begin(), path.end(), '\\', '/');
            report.information += "Repaired copy: " + std::string(kRepairFolder) + "/" + path + "\n";
        }
        autotests::FinishAudit(report, __FILE__, __LINE__);
    }
};

namespace autotests {
void RegisterDescriptionAudit()
{
    static CppUnit::TestSuiteFactory<AutoTestSoldiersArtillery> factory;
    CppUnit::TestFactoryRegistry::getRegistry("AutoTestSoldiersArtillery").registerFactory(&factory);
}
}  // namespace autotests
