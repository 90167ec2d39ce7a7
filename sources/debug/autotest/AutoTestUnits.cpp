/** @file AutoTestUnits.cpp The audit of the unit table: every row names a description file that is there. */
#include "debug/autotest/AuditFixtures.h"

#include "app/GameParams.h"
#include "engine/vfs/VFSManager.h"

#include <cppunit/TestFixture.h>
#include <cppunit/extensions/HelperMacros.h>

/** Checks each row of the game parameters' "Units" for its "SMU" file, as named or as its ".smb" twin. */
class AutoTestUnits : public CppUnit::TestFixture {
    CPPUNIT_TEST_SUITE(AutoTestUnits);
    CPPUNIT_TEST(testAll);
    CPPUNIT_TEST_SUITE_END();

public:
    void testAll()
    {
        const VFS::VFSManager* vfs = VFS::VFSManager::getInstance();
        const audits::AuditReport report = audits::AuditUnitDescriptions(GetGameParams(), [vfs](const std::string& name) {
            // Bare name first, then the path as written.
            return vfs && (vfs->getFile(VFS::bareNameOf(name), VFS::VFSManager::ByName) ||
                           vfs->getFile(name, VFS::VFSManager::ByNameOrPath));
        });
        autotests::FinishAudit(report, __FILE__, __LINE__);
    }
};

namespace autotests {
void RegisterUnitAudit()
{
    static CppUnit::TestSuiteFactory<AutoTestUnits> factory;
    CppUnit::TestFactoryRegistry::getRegistry("AutoTestUnits").registerFactory(&factory);
}
}  // namespace autotests
