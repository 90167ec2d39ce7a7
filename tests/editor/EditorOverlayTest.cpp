/** @file EditorOverlayTest.cpp The editor's overlays as the game reads them: every element the editor looks up, and the panels on them. */
#include "EditorTestSupport.h"

#include "app/ui/InterfaceStartup.h"
#include "editor/panels/FileChooser.h"
#include "gui/GuiManager.h"
#include "gui/GuiStartup.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/CheckBoxGuiElement.h"
#include "gui/widgets/ListBoxGuiElement.h"
#include "gui/widgets/TextBoxGuiElement.h"

namespace {

/** The game's interface scripts read through the file system, with no device (nothing is drawn). */
struct EditorInterface {
    VFS::VFSManager files;
    EditorInterface()
    {
        const std::string data = std::string(TARNVALE_SOURCE_DIR) + "/data/";
        for (const char* folder : {"Interface/Materials", "Interface/Fonts", "Interface/Overlays"}) files.mount("filesystem", data + folder);
        appui::InterfaceSettings settings;
        appui::InitInterface(settings);
    }
    ~EditorInterface()
    {
        appui::ShutdownInterface();
        gui_elements::uninitialize();
    }
};

}  // namespace

TEST(EditorOverlays, HoldEveryElementTheEditorLooksUp)
{
    EditorInterface gui;
    std::vector<std::string> names(std::begin(CEditor::kMenuButtons), std::end(CEditor::kMenuButtons));
    names.push_back(CEditor::kMenuPanel);
    for (size_t i = 1; i < CEditorObjectCtrls::kButtonNames.size(); ++i) names.push_back(CEditorObjectCtrls::kButtonNames[i]);
    for (const char* n : {CEditorObjectCtrlsListener::kRow, CEditorObjectCtrlsListener::kClose, FileChooserPanel::kList,
                          FileChooserPanel::kName, FileChooserPanel::kOk, FileChooserPanel::kCancel, FileChooserPanel::kTitle})
        names.push_back(n);
    for (const std::string& name : names) EXPECT_TRUE(gui_elements::GuiManager::instance()->getElement(name)) << name;
    for (const char* overlay : {CEditor::kMenuOverlay, CEditorObjectCtrlsListener::kOverlay, FileChooserPanel::kOverlay})
        EXPECT_TRUE(gui_elements::OverlayManager::instance()->getOverlay(overlay)) << overlay;
    EXPECT_TRUE(dynamic_cast<gui_elements::CCheckBoxGuiElement*>(gui_elements::GuiManager::instance()->getElement("EditorButtonCrtlsMove")))
        << "the row's keys stay down while pressed";
}

TEST(EditorOverlays, ControlRowKeysDriveTheGizmo)
{
    EditorInterface gui;
    EditorWorld world;
    CEditor& editor = *world.editor;
    editor.activate();
    CEditorObjectCtrlsListener* row = editor.getGizmo()->getPanel();
    ASSERT_TRUE(row) << "the row is made once a map is there";
    EXPECT_TRUE(gui_elements::OverlayManager::instance()->getOverlay(CEditorObjectCtrlsListener::kOverlay)->isVisible());
    auto* rotate = dynamic_cast<gui_elements::CCheckBoxGuiElement*>(EditorPanel::element("EditorButtonCrtlsRotate"));
    auto* axisY = dynamic_cast<gui_elements::CCheckBoxGuiElement*>(EditorPanel::element("EditorButtonCrtlsY"));
    ASSERT_TRUE(rotate && axisY);
    // A click on the rotate key, as the box sends it: rotate with the Y key pressed too.
    rotate->setState(true, true, nullptr);
    EXPECT_EQ(editor.getGizmo()->getActiveControl(), CEditorObjectCtrls::CONTROL_ROTATE);
    EXPECT_EQ(editor.getGizmo()->getAxis(), CEditorObjectCtrls::AXIS_Y);
    EXPECT_TRUE(axisY->getState());
    // The move key: rotate's key comes up, and Y with it.
    dynamic_cast<gui_elements::CCheckBoxGuiElement*>(EditorPanel::element("EditorButtonCrtlsMove"))->setState(true, true, nullptr);
    EXPECT_EQ(editor.getGizmo()->getActiveControl(), CEditorObjectCtrls::CONTROL_MOVE);
    EXPECT_FALSE(rotate->getState());
    EXPECT_FALSE(axisY->getState());
    EXPECT_EQ(editor.getGizmo()->getAxis(), CEditorObjectCtrls::AXIS_FREE);
    // The fold key twice gives the row its full width back.
    gui_elements::GuiElement* bar = EditorPanel::element(CEditorObjectCtrlsListener::kRow);
    const float full = bar->getWidth();
    row->toggleRow();
    EXPECT_LT(bar->getWidth(), full);
    EXPECT_FALSE(rotate->hasFlag(gui_elements::GEF_VISIBLE));
    row->toggleRow();
    EXPECT_FLOAT_EQ(bar->getWidth(), full);
    EXPECT_TRUE(rotate->hasFlag(gui_elements::GEF_VISIBLE));
}
