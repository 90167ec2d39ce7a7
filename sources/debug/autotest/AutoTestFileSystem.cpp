/** @file AutoTestFileSystem.cpp The audit of every mounted file's name, of names mounted twice, and the file census. */
#include "debug/autotest/AuditFixtures.h"

#include "engine/vfs/VFSManager.h"

#include <cppunit/TestFixture.h>
#include <cppunit/extensions/HelperMacros.h>

namespace {

/// The text of a rule file found by bare name, then by path; empty when there is none.
std::string ruleFileText(const char* name)
{
    VFS::VFSManager* vfs = VFS::VFSManager::getInstance();
    if (!vfs) return std::string();
    const VFS::FileHandle& file = vfs->getFile(name, VFS::VFSManager::ByNameOrPath);
    if (!file || file->getSize() == 0) return std::string();
    const uint8_t* bytes = file->getData(0, 0);
    std::string text = bytes ? std::string(reinterpret_cast<const char*>(bytes), file->getSize()) : std::string();
    file->close();
    return text;
}

}  // namespace

/**
 * Flags mounted names that break the naming rules ("WrongFiles.txt": text no name may hold,
 * "WrongFileExt.txt": extensions that must not ship, the name "uv", letters outside ASCII),
 * lists names mounted more than once, and counts the files and their sizes.
 */
class AutoTestFileSystem : public CppUnit::TestFixture {
    CPPUNIT_TEST_SUITE(AutoTestFileSystem);
    CPPUNIT_TEST(testAll);
    CPPUNIT_TEST_SUITE_END();

public:
    void setUp() override
    {
        audits::AddRuleLines(ruleFileText("WrongFiles.txt"), rules.wrongSubstrings);
        audits::AddRuleLines(ruleFileText("WrongFileExt.txt"), rules.wrongExtensions);
        rules.wrongNames.insert("uv");
    }

    void testAll()
    {
        autotests::LogAuditMessage("Begin test all");
        VFS::VFSManager* vfs = VFS::VFSManager::getInstance();
        CPPUNIT_ASSERT_MESSAGE("no file system", vfs != nullptr);
        const audits::AuditReport report = audits::AuditFileSystem(audits::CollectFilesByName(*vfs), rules);
        autotests::LogAuditMessage("Finish all, throw assert");
        autotests::FinishAudit(report, __FILE__, __LINE__);
    }

private:
    audits::NameRules rules;
};

namespace autotests {
void RegisterFileSystemAudit()
{
    static CppUnit::TestSuiteFactory<AutoTestFileSystem> factory;
    CppUnit::TestFactoryRegistry::getRegistry("AutoTestFileSystem").registerFactory(&factory);
}
}  // namespace autotests
