// The quests window drawn on the real device (offscreen) with the game's overlays, pictures and texts, against its
// stored picture: Northmark's first quests, one running, one quick, one ended, the quick one chosen.
#include <gtest/gtest.h>

#include "../../../gui/InterfaceOnDevice.h"
#include "../QuestsWorld.h"
#include "../../ParamsTree.h"
#include "StrategicLevel/quests/SLStrategicQuestManager.h"
#include "StrategicLevel/quests/windows/SLQuestGUI.h"
#include "core/attr/OIPLoader.h"
#include "gui/widgets/ListBoxGuiElement.h"
#include "platform/Files.h"
#include "support/PictureCompare.h"

using namespace guitest;

namespace {

constexpr uint32_t kWidth = 800, kHeight = 600;

/// The story's own file, as the session reads it.
struct ShippedStory {
    ShippedStory()
    {
        EXPECT_TRUE(plat::readFile(std::string(TARNVALE_SOURCE_DIR) + "/data/StrategicMap/Northmark/Story.xml", bytes));
        root = OIP::loadAttributeTree(bytes.data(), uint32_t(bytes.size()), pool);
    }
    ~ShippedStory()
    {
        if (root) root->~CompoundAttribute();
        pool.clear();
    }
    std::vector<uint8_t> bytes;
    OIP::BlockPool pool;
    OIP::CompoundAttribute* root = nullptr;
};

class QuestWindowPicture : public InterfaceOnDevice {
protected:
    QuestWindowPicture() : InterfaceOnDevice(kWidth, kHeight, false) {}
    void SetUp() override
    {
        InterfaceOnDevice::SetUp();
        if (!hasDevice() || HasFatalFailure()) return;
        world = std::make_unique<QuestsWorld>(GameDate(1910, 5, 10));
        story = std::make_unique<ShippedStory>();
        ASSERT_NE(story->root, nullptr);
    }
    void TearDown() override
    {
        window.reset();
        quests.reset();
        story.reset();
        world.reset();
        InterfaceOnDevice::TearDown();
    }

    std::unique_ptr<QuestsWorld> world;
    std::unique_ptr<ShippedStory> story;
    std::unique_ptr<SLStrategicQuestManager> quests;
    std::unique_ptr<SLQuestGUI> window;
};

}  // namespace

TEST_F(QuestWindowPicture, TheWindowWithAQuickQuestChosenMatchesItsStoredPicture)
{
    quests = std::make_unique<SLStrategicQuestManager>(story->root, "Alvenia");
    ASSERT_TRUE(quests->updateHistoricQuests());  // 10 May: Midfield
    world->level.setDate(GameDate(1910, 6, 1));
    ASSERT_TRUE(quests->updateHistoricQuests());  // 1 June: the war chest
    quests->completeQuestDbg("Alvenia_Midfield", false);
    ASSERT_TRUE(quests->updateRandomQuests() || quests->generateRandomQuest());
    window = std::make_unique<SLQuestGUI>(*quests);
    window->show();
    auto* list = dynamic_cast<gui_elements::CListBoxGuiElement*>(registry->getElement("sl_quests_listbox"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItemCount(), 3);
    list->selectItem(0);
    ASSERT_EQ(window->getSelectedQuest()->getId(), "Alvenia_Treasury");
    ASSERT_TRUE(registry->getElement("sl_quests_fulfil_btn")->isVisible());

    std::vector<uint8_t> got;
    drawFrame(got, "quests_window.png");
    ASSERT_FALSE(HasFatalFailure());
    // The window's parchment at its top left corner, whatever the stored picture says.
    const uint8_t* p = &got[(size_t(60) * kWidth + 180) * 4];
    EXPECT_NEAR(p[2], 219, 30);
    EXPECT_NEAR(p[1], 204, 30);
    EXPECT_NEAR(p[0], 163, 30);
    testsupport::expectMatchesStoredPicture(got, kWidth, kHeight, "StrategicLevel/quests", "quests_window.png", 100, "quests_window.png");
}
