/** @file TextureContainerTest.cpp Texture naming, loading rules, failures and device loss, on a real device. */

#include "render/RenderTestDevice.h"

#include "platform/gfx/Image.h"
#include "engine/vfs/VFSManager.h"
#include "render/device/Texture.h"
#include "support/LogCapture.h"

#include <cstdio>
#include <filesystem>
#include <map>

using namespace gfx;

namespace {

/// Files served to the container by name, with a count of reads.
struct FakeFiles {
    // Keys match exactly, letter case included, so the first request for a file has to be spelled
    // as it is here.
    std::map<std::string, std::vector<uint8_t>> files;
    // Raised before the lookup, so a read of a missing file counts as well.
    int reads = 0;
    FakeFiles()
    {
        // The reader captures this object's address and is installed for the whole container
        // class, so one FakeFiles at a time can serve files.
        CTextureContainer::setFileReader([this](const std::string& name, std::vector<uint8_t>& bytes) {
            ++reads;
            auto it = files.find(name);
            if (it == files.end()) return false;
            bytes = it->second;
            return true;
        });
    }
    // Takes the reader away before the maps it refers to are gone.
    ~FakeFiles() { CTextureContainer::setFileReader(nullptr); }
};

std::vector<uint8_t> tga(uint32_t w, uint32_t h)
{
    // Widening to size_t first keeps the product from overflowing 32 bits. Four bytes a pixel, all
    // 0x80.
    std::vector<uint8_t> px(size_t(w) * h * 4, 0x80);
    return encodeTga(px.data(), w, h, true, true, false);
}

/// Restores the loading parameters whatever a test does.
struct LoadingParameters {
    // Both are globals, and 1 leaves sizes as they are. Being a destructor, this also runs when a
    // failed ASSERT leaves the test early.
    ~LoadingParameters() { TextureSizeDivisor = TextureMinimumSize = 1; }
};

}  // namespace

TEST(TextureContainer, SizeDivisorAndMinimumShrinkTheDeviceTextureOnly)
{
    rendertest::RendererOnDevice r;
    ASSERT_TRUE(r);
    FakeFiles files;
    files.files["big.tga"] = tga(64, 64);
    files.files["wide.tga"] = tga(64, 8);
    CTextureContainer textures;
    // Declared before the globals are changed, so no way out of the test can skip the reset.
    LoadingParameters restore;
    TextureSizeDivisor = 4;
    TextureMinimumSize = 4;
    const struct { const char* name; uint32_t deviceW, deviceH; } cases[] = {
        {"big.tga", 16, 16},  // 64 / 4
        {"wide.tga", 16, 4},  // 8 / 4 = 2, raised to the minimum 4
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TexturePtr t = textures.GetTexture(c.name);
        ASSERT_TRUE(t);
        D3DSURFACE_DESC desc{};
        t->getD3DTexture()->GetLevelDesc(0, &desc);
        EXPECT_EQ(desc.Width, c.deviceW);
        EXPECT_EQ(desc.Height, c.deviceH);
        EXPECT_EQ(t->getWidth(), 64);  // the fields keep the file's own size
        // The size in bytes also follows the file and not the reduced texture: 64 * 64 * 4 = 16384
        // for the first case, 64 * 8 * 4 = 2048 for the second.
        EXPECT_EQ(t->getSize(), 64 * t->getHeight() * 4);
    }
    TextureSizeDivisor = 0;  // a zero divisor means no reduction, never a division by zero
    // A new name is needed here, since a name loaded before would return its registered texture
    // without looking at the divisor.
    files.files["zero.tga"] = tga(8, 8);
    TexturePtr z = textures.GetTexture("zero.tga");
    ASSERT_TRUE(z);
    EXPECT_EQ(z->getD3DTexture()->width(), 8u);
}

TEST(TextureContainer, NamesShareOneTextureAndFailuresAreNotRetried)
{
    rendertest::RendererOnDevice r;
    ASSERT_TRUE(r);
    FakeFiles files;
    files.files["Data/Tex/Grass.tga"] = tga(4, 4);
    // Three bytes are found and read but cannot be decoded, which is a different failure from a
    // file that does not exist.
    files.files["broken.tga"] = {1, 2, 3};
    CTextureContainer textures;

    TexturePtr a = textures.GetTexture("Data/Tex/Grass.tga");
    // The fake has no key in this spelling, so the texture can only come from the container's own
    // register.
    TexturePtr b = textures.GetTexture("data/tex/GRASS.TGA");
    ASSERT_TRUE(a);
    EXPECT_EQ(a.get(), b.get());  // one object whatever the letter case
    EXPECT_EQ(files.reads, 1);

    {
        // A capture of its own for each block keeps the counts below from including earlier
        // messages.
        LogCapture log;
        EXPECT_FALSE(textures.GetTexture("title"));  // no extension: nothing registered, nothing read
        EXPECT_FALSE(textures.FindTexture("title"));
        EXPECT_EQ(files.reads, 1);
        EXPECT_EQ(log.total(), 0u);
    }
    {
        LogCapture log;
        EXPECT_FALSE(textures.GetTexture("missing.dds"));
        EXPECT_EQ(log.count("ERROR"), 0u);  // a missing file is silent here
        EXPECT_FALSE(textures.GetTexture("broken.tga"));
        EXPECT_TRUE(log.contains("Cannot load texture (not automatic settings) broken.tga", "ERROR"));
        EXPECT_EQ(log.count("ERROR"), 1u);
    }
    // Taken after the first failures, so that any further attempt to read would raise it.
    const int reads = files.reads;
    EXPECT_FALSE(textures.GetTexture("missing.dds"));
    EXPECT_FALSE(textures.GetTexture("BROKEN.TGA"));
    EXPECT_EQ(files.reads, reads);  // failed names stay registered and are not tried again
    // FindTexture tells whether a name is registered, not whether its texture is usable: here it
    // is true where GetTexture gives null. For a name without extension both are false.
    EXPECT_TRUE(textures.FindTexture("missing.dds"));
    EXPECT_FALSE(textures.GetTexture(""));
}

TEST(TextureContainer, ExplicitTexturesKeepTheirFirstParametersAndSurviveLoss)
{
    rendertest::RendererOnDevice r;
    ASSERT_TRUE(r);
    FakeFiles files;
    files.files["file.tga"] = tga(4, 4);
    CTextureContainer textures;
    // The default pool is what makes this texture subject to device loss; the file texture below
    // is managed and stays.
    TexturePtr rt = textures.CreateTexture("TempRT", 32, 16, 1, D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
    ASSERT_TRUE(rt && rt->getD3DTexture());
    // Size, format, usage and pool all differ, yet the name alone decides: the first object comes
    // back, still 32 wide.
    TexturePtr again = textures.CreateTexture("temprt", 8, 8, 1, D3DFMT_R32F, 0, D3DPOOL_MANAGED);
    EXPECT_EQ(again.get(), rt.get());
    EXPECT_EQ(again->getWidth(), 32);
    TexturePtr file = textures.GetTexture("file.tga");
    ASSERT_TRUE(file);
    // Kept only to compare addresses. It holds no reference of its own.
    gfx::Texture* fileBefore = file->getD3DTexture();
    EXPECT_EQ(rt->deviceTexturesMade(), 1u);

    // Loss has to come before reset: the first drops the device texture, the second builds it
    // again from the parameters kept in the object. Holders of the TexturePtr keep the same object
    // throughout, but the device texture inside it is null in between.
    textures.onLostDevice();
    EXPECT_EQ(rt->getD3DTexture(), nullptr);
    EXPECT_EQ(file->getD3DTexture(), fileBefore);  // managed textures are left alone (and still held)
    textures.onResetDevice();
    ASSERT_TRUE(rt->getD3DTexture());
    EXPECT_EQ(rt->deviceTexturesMade(), 2u);  // made anew
    EXPECT_EQ(file->deviceTexturesMade(), 1u);
    EXPECT_EQ(rt->getD3DTexture()->width(), 32u);
    EXPECT_EQ(rt->getFormat(), D3DFMT_A8R8G8B8);
    EXPECT_EQ(file->getD3DTexture(), fileBefore);

    LogCapture log;
    // Zero width and height make the device refuse. The returned pointer is still non-null, so a
    // caller has to test getD3DTexture() as well before drawing with it.
    TexturePtr bad = textures.CreateTexture("bad", 0, 0, 1, D3DFMT_A8R8G8B8, 0, D3DPOOL_MANAGED);
    EXPECT_TRUE(bad);  // handed out although creation failed
    EXPECT_FALSE(bad->getD3DTexture());
    EXPECT_TRUE(log.contains("Load texture error = D3DERR_INVALIDCALL"));
    EXPECT_TRUE(log.contains("Wrong Texture in CTexture::CreateFromTexture"));
}

TEST(TextureContainer, CubeFilesIgnoreTheRequestedFormatAndDivisor)
{
    rendertest::RendererOnDevice r;
    ASSERT_TRUE(r);
    FakeFiles files;
    Image cube;
    cube.info.Width = cube.info.Height = 4;
    cube.faces = 6;
    // One level for each face, 4 * 4 pixels of 4 bytes = 64 bytes. The fill runs from 0 to 200,
    // which still fits a byte, and gives each face a different content.
    for (int f = 0; f < 6; ++f) cube.levels.emplace_back(64, uint8_t(f * 40));
    files.files["sky.dds"] = encodeDds(cube);
    CTextureContainer textures;
    LoadingParameters restore;
    TextureSizeDivisor = 2;
    // With a divisor of 2 a flat texture would come out 2 wide; the cube stays at 4 and keeps its
    // 32-bit format although a 16-bit one is asked for.
    TexturePtr t = textures.GetTexture("sky.dds", D3DFMT_R5G6B5);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->getD3DTexture()->isCube());
    EXPECT_EQ(t->getD3DTexture()->width(), 4u);
    EXPECT_EQ(t->getD3DTexture()->format(), D3DFMT_A8R8G8B8);
    float ratio[2] = {};
    ASSERT_TRUE(textures.getTextureScreenRatio("sky.dds", ratio));
    // The file is 4 wide and the fixture's default window 16, hence 0.25.
    EXPECT_FLOAT_EQ(ratio[0], 4.0f / 16.0f);
    EXPECT_FALSE(textures.getTextureScreenRatio("none.dds", ratio));
}

TEST(TextureContainer, RelativeSizeDividesEachSideByTheSameSideOfTheWindow)
{
    // The window is not square, so dividing by the wrong side shows. Both results are 0.125 here;
    // with the sides swapped they would be 4 / 16 = 0.25 and 2 / 32 = 0.0625.
    rendertest::RendererOnDevice r(32, 16);
    ASSERT_TRUE(r);
    FakeFiles files;
    std::vector<uint8_t> px(4 * 2 * 4, 0xFF);
    files.files["strip.tga"] = encodeTga(px.data(), 4, 2, true, false, false);
    CTextureContainer textures;
    // The two methods have to agree, so both run against the same file and the same expected
    // values.
    for (bool older : {false, true}) {
        SCOPED_TRACE(older ? "getTextureScreenRatio" : "getRelativeSize");
        float size[2] = {};
        ASSERT_TRUE(older ? textures.getTextureScreenRatio("strip.tga", size) : textures.getRelativeSize("strip.tga", size));
        EXPECT_FLOAT_EQ(size[0], 4.0f / 32.0f);
        EXPECT_FLOAT_EQ(size[1], 2.0f / 16.0f);
    }
    // Filled with a value no ratio here gives, to show that a failed query leaves the caller's
    // array as it was.
    float untouched[2] = {7, 7};
    EXPECT_FALSE(textures.getRelativeSize("none.tga", untouched));
    EXPECT_FLOAT_EQ(untouched[0], 7.0f);
}

TEST(TextureErrors, EveryCodeHasItsText)
{
    const struct { HRESULT code; const char* text; } cases[] = {
        {E_OUTOFMEMORY, "Load texture error = E_OUTOFMEMORY"},
        {D3DERR_OUTOFVIDEOMEMORY, "Load texture error = D3DERR_OUTOFVIDEOMEMORY"},
        {D3DERR_NOTAVAILABLE, "Load texture error = D3DERR_NOTAVAILABLE"},
        {D3DERR_INVALIDCALL, "Load texture error = D3DERR_INVALIDCALL"},
        {D3DXERR_INVALIDDATA, "Load texture error = D3DXERR_INVALIDDATA"},
        {E_FAIL, "Load texture error = Unknown error"},
    };
    for (const auto& c : cases) {
        // Made anew for each code, so that a text logged for an earlier one cannot satisfy this
        // check.
        LogCapture log;
        ReportTextureError(c.code);
        EXPECT_TRUE(log.contains(c.text, "ERROR")) << c.text;
    }
    LogCapture log;
    // Success is not an error: the reporter may be called with any result and stays silent for
    // this one.
    ReportTextureError(D3D_OK);
    EXPECT_EQ(log.total(), 0u);
}

TEST(TextureContainer, LoadsThroughTheMountedFileSystem)
{
    rendertest::RendererOnDevice r;
    ASSERT_TRUE(r);
    // No FakeFiles in this test, so the container reads through the mounted directory. An existing
    // directory or file from an earlier run does no harm: the first is accepted, the second
    // overwritten.
    const std::filesystem::path dir = std::filesystem::current_path() / "vfs_textures";
    std::filesystem::create_directories(dir);
    const auto file = tga(4, 2);
    FILE* f = std::fopen((dir / "Rock.tga").string().c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(file.data(), 1, file.size(), f);
    // Closed before the mount and the load, so that the buffered bytes are in the file when it is
    // read.
    std::fclose(f);
    VFS::VFSManager vfs;
    ASSERT_TRUE(vfs.mount("filesystem", dir.string()));
    CTextureContainer textures;
    TexturePtr t = textures.GetTexture("rock.tga");  // by bare name, any letter case
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getWidth(), 4);
    // With no fake reader either, a name the file system lacks gives null.
    EXPECT_FALSE(textures.GetTexture("absent.tga"));
}
