// The pre-battle dialog drawn on the real device (offscreen), against its stored picture.
#include <gtest/gtest.h>

#include "../../../gui/OverlaySupport.h"
#include "../BattleWorld.h"
#include "StrategicLevel/battles/windows/SLBattleGUI.h"
#include "core/text/StringTable.h"
#include "gui/widgets/WidgetFactories.h"
#include "render/RenderTestDevice.h"
#include "render/device/Texture.h"
#include "support/CVarOverride.h"
#include "support/InterfacePicture.h"
#include "support/PictureCompare.h"

using namespace guitest;

namespace {

constexpr uint32_t kWidth = 800, kHeight = 600;

/// The game's own string tables while it lives; the tables the process had before come back after.
struct GameStrings {
    GameStrings()
    {
        strings.assign(globalStrings());
        specStrings.assign(globalSpecStrings());
        const std::string folder = std::string(TARNVALE_SOURCE_DIR) + "/data/Texts/";
        loaded = globalStrings().load((folder + "strings.st").c_str()) && globalSpecStrings().load((folder + "SpecStrings.st").c_str());
    }
    ~GameStrings()
    {
        globalStrings().assign(strings);
        globalSpecStrings().assign(specStrings);
    }
    CStringTable strings, specStrings;
    bool loaded = false;
};

/// The interface's data mounted and read as the game reads it at start-up, on the real device.
class BattlePicture : public OverlayFixture {
protected:
    void SetUp() override
    {
        device = std::make_unique<rendertest::RendererOnDevice>(kWidth, kHeight);
        texts = std::make_unique<GameStrings>();  // before the scripts are read: their captions take the game's texts
        ASSERT_TRUE(texts->loaded);
        if (!*device) GTEST_SKIP() << "no OpenGL 3.3 core device";
        OverlayFixture::SetUp();
        widgetFactories = makeWidgetFactories();
        for (auto& f : widgetFactories) registry->registerFactory(f.get());
        vfs = std::make_unique<VFS::VFSManager>();
        textures = std::make_unique<CTextureContainer>();
        // The battle windows' scripts and pictures read as the game reads them, without a fault.
        testsupport::startInterfaceAsTheGame(*vfs, kWidth, kHeight);
        world = std::make_unique<battleworld::World>();
    }
    void TearDown() override
    {
        if (!device || !*device) return;
        world.reset();
        appui::ShutdownInterface();
        painter.reset();
        OverlayFixture::TearDown();
        textures.reset();
        vfs.reset();
        device.reset();
        texts.reset();
    }

    CVarOverride noSave{"sl_AutoSaveBeforeBattle", "false"};
    std::unique_ptr<GameStrings> texts;
    std::unique_ptr<rendertest::RendererOnDevice> device;
    std::unique_ptr<VFS::VFSManager> vfs;
    std::unique_ptr<CTextureContainer> textures;
    std::unique_ptr<CInterfaceAll> painter;
    std::vector<std::unique_ptr<GuiElementFactory>> widgetFactories;
    std::unique_ptr<battleworld::World> world;
};

}  // namespace

TEST_F(BattlePicture, ThePreBattleDialogMatchesItsStoredPicture)
{
    // Alba's tanks before a Borean person's riflemen in the field (no city there, so no map picture).
    const int target = world->addPerson(1, Vector3(1000, 0, 0), "rifles 3");
    const int attacker = world->addPerson(0, Vector3(1100, 0, 0), "tanks 4");
    world->manager->attackPerson(attacker, target);
    ASSERT_NE(world->manager->getDialog(), nullptr);
    ASSERT_TRUE(world->manager->getDialog()->isShown());

    painter = std::make_unique<CInterfaceAll>();
    std::vector<uint8_t> got;
    testsupport::paintInterface(*painter, kWidth, kHeight, "prebattle_dialog.png", got);
    if (HasFatalFailure()) return;

    // Whatever the stored file says: the dialog's panel is drawn in the middle of the screen, and the
    // offensive side's bar (the stronger side, full) is lit where the defending side's shorter bar ends.
    const auto at = [&](uint32_t x, uint32_t y) {
        const uint8_t* p = &got[(size_t(y) * kWidth + x) * 4];
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    };
    const uint32_t left = kWidth / 2 - 220, top = kHeight / 2 - 170;
    EXPECT_NE(at(left + 200, top + 250), 0u) << "no panel; see prebattle_dialog.png in the test's folder";
    EXPECT_NE(at(left + 60 + 175, top + 96), at(left + 200, top + 250)) << "no offensive bar at its full length";
    testsupport::expectMatchesStoredPicture(got, kWidth, kHeight, "StrategicLevel/battles", "prebattle_dialog.png", 100,
                                            "prebattle_dialog.png");
}
