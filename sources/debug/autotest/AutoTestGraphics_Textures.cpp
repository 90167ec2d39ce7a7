/** @file AutoTestGraphics_Textures.cpp The audit that loads every texture file: failures, edges that are not powers of two, source images, memory. */
#include "debug/autotest/AuditFixtures.h"

#include "engine/vfs/VFSManager.h"
#include "render/device/Texture.h"

#include <cppunit/TestFixture.h>
#include <cppunit/extensions/HelperMacros.h>

#include <memory>

namespace {

/// Loads a texture file of its own, outside the container, at the file's own size.
bool loadTextureFile(const std::string& bareName, audits::LoadedTexture& out)
{
    auto texture = std::make_unique<CTexture>(bareName, 0, 0, 0, gfx::D3DFMT_UNKNOWN, 0, gfx::D3DPOOL_MANAGED);
    if (!texture->load()) return false;
    out.width = texture->getWidth();
    out.height = texture->getHeight();
    out.memory = texture->getSize();
    out.format = uint32_t(texture->getFormat());
    texture->unload();
    return true;
}

/// The graphics settings' reduction of textures, off while the audit runs and put back after.
class FullSizeTextures {
public:
    FullSizeTextures() : divisor(TextureSizeDivisor), minimum(TextureMinimumSize)
    {
        TextureSizeDivisor = 1;
        TextureMinimumSize = 1;
    }
    ~FullSizeTextures()
    {
        TextureSizeDivisor = divisor;
        TextureMinimumSize = minimum;
    }
    FullSizeTextures(const FullSizeTextures&) = delete;
    FullSizeTextures& operator=(const FullSizeTextures&) = delete;

private:
    int32_t divisor, minimum;
};

}  // namespace

/**
 * Loads every texture file (".tga", ".dds", ".bmp", ".png") as a real texture and reports those
 * that do not load, edges that are not powers of two and ".psd" files, with the memory census.
 * The textures are its own, not the container's, so the running game keeps its textures.
 */
class AutoTestGraphics_Textures : public CppUnit::TestFixture {
    CPPUNIT_TEST_SUITE(AutoTestGraphics_Textures);
    CPPUNIT_TEST(testAll);
    CPPUNIT_TEST_SUITE_END();

public:
    void testAll()
    {
        autotests::LogAuditMessage("Begin test all");
        VFS::VFSManager* vfs = VFS::VFSManager::getInstance();
        CPPUNIT_ASSERT_MESSAGE("no file system", vfs != nullptr);
        audits::AuditReport report;
        {
            const FullSizeTextures fullSize;
            report = audits::AuditTextures(audits::CollectFilesByName(*vfs), loadTextureFile);
        }
        autotests::LogAuditMessage("Finish all, throw assert");
        autotests::FinishAudit(report, __FILE__, __LINE__);
    }
};

namespace autotests {
void RegisterTextureAudit()
{
    static CppUnit::TestSuiteFactory<AutoTestGraphics_Textures> factory;
    CppUnit::TestFactoryRegistry::getRegistry("AutoTestGraphics_Textures").registerFactory(&factory);
}
}  // namespace autotests
