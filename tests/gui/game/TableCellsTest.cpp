/** @file TableCellsTest.cpp Table cells: the layout numbers, the parts found in the template copies, selection and ownership. */
#include "GameSupport.h"

#include "gui/GuiContainer.h"
#include "gui/game/TableCells.h"
#include "gui/widgets/TextAreaGuiElement.h"
#include "support/LogCapture.h"

using namespace guitest;

namespace {

// Parses the real overlay files for every test, so the cells are built from the game's own
// templates and a change to those can break the numbers expected below.
class TableCellsTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        const std::string templates = readSourceFile("data/Interface/Overlays/gamepanels.overlay");
        // A file that cannot be opened reads as empty text. Stopping here keeps the test body from
        // running without its templates.
        ASSERT_FALSE(templates.empty());
        // Only the templates are wanted here; the file's include needs a file system and is skipped.
        overlays->parseScript(readSourceFile("data/Interface/Overlays/00_templates.overlay"), "00_templates.overlay");
        overlays->parseScript(templates, "gamepanels.overlay");
        table = root<PanelGuiElement>("Panel", "Table", 0, 0, 400, 300);
    }
    PanelGuiElement* table = nullptr;
};

// Holds pointers to cells it does not own, so they must outlive the row. Selecting the row reaches
// them through applySelection.
struct Row : CBaseTableRow {
    Row(CBaseCell& a, CBaseCell& b) : cells{&a, &b} {}
    void applySelection(bool selected) override
    {
        for (CBaseCell* c : cells) c->setSelected(selected);
    }
    CBaseCell* cells[2];
};

}  // namespace

TEST_F(TableCellsTest, PicturesAreCentredAndTextsFollowTheirInsets)
{
    const struct {
        float W, H, w, h;
        float x, y;
    } centred[] = {
        {100, 25, 16, 16, 42, 4.5f},
        {100, 25, 120, 30, 0, 0},  // a picture that does not fit starts at the corner
        {30, 30, 30, 10, 0, 10},
    };
    for (const auto& c : centred) {
        // Starting from -1 exposes an output that is never written, since 0 is a valid result.
        float x = -1, y = -1;
        CPicCell::centredPlace(c.W, c.H, c.w, c.h, x, y);
        EXPECT_FLOAT_EQ(x, c.x) << c.W << "x" << c.H;
        EXPECT_FLOAT_EQ(y, c.y) << c.W << "x" << c.H;
    }
    const struct {
        float W, H, w, h;
        CPicTextCell::Layout want;
    } laidOut[] = {
        {200, 30, 24, 24, {7, 3, 38, 0, 162, 30}},
        {200, 20, 16, 40, {7, 0, 30, 0, 170, 20}},
    };
    for (const auto& c : laidOut) {
        const CPicTextCell::Layout l = CPicTextCell::layoutFor(c.W, c.H, c.w, c.h);
        EXPECT_FLOAT_EQ(l.pictureX, c.want.pictureX);
        EXPECT_FLOAT_EQ(l.pictureY, c.want.pictureY);
        EXPECT_FLOAT_EQ(l.textX, c.want.textX);
        EXPECT_FLOAT_EQ(l.textY, c.want.textY);
        EXPECT_FLOAT_EQ(l.textWidth, c.want.textWidth);
        EXPECT_FLOAT_EQ(l.textHeight, c.want.textHeight);
    }
}

TEST_F(TableCellsTest, CellsPlaceTheirPartsFoundInTheTemplateCopies)
{
    CTextCell text(table, "TextCellTemplate", "cell_selected", "cell_normal", "text");
    ASSERT_NE(text.getElement(), nullptr);
    ASSERT_NE(text.getTextArea(), nullptr);
    // A copied part is registered under its cell's generated name plus a slash and the part's
    // name, which keeps the parts of different cells apart.
    EXPECT_EQ(text.getTextArea()->getName(), text.getElement()->getName() + "/text");
    EXPECT_EQ(text.getElement()->getParent(), table);
    EXPECT_TRUE(text.getElement()->isEventTransparent());
    EXPECT_TRUE(text.getTextArea()->getWordWrap());
    EXPECT_EQ(text.getElement()->getWidth(), 100);
    EXPECT_EQ(text.getElement()->getHeight(), 25);
    text.setPosition(10, 50);
    text.setSize(150, 20);
    // The place is relative to the cell, so moving the cell to 10, 50 does not show here. The
    // width is 150 - 7 = 143.
    EXPECT_EQ(text.getTextArea()->getLeft(), 7);
    EXPECT_EQ(text.getTextArea()->getTop(), 0);
    EXPECT_EQ(text.getTextArea()->getWidth(), 143);
    EXPECT_EQ(text.getTextArea()->getHeight(), 20);
    text.setText(L"Ivanov");
    EXPECT_EQ(text.getTextArea()->getCaption(), L"Ivanov");

    CPicCell pic(table, "PicCellTemplate", "cell_selected", "cell_normal", "picture");
    ASSERT_NE(pic.getPicture(), nullptr);
    EXPECT_NE(pic.getElement()->getName(), text.getElement()->getName()) << "every cell gets its own number";
    // A height of 26 gives a whole offset, (26 - 16) / 2 = 5, where the template's 25 would give
    // 4.5 and bring rounding into the check.
    pic.setSize(100, 26);
    pic.setPicture("red", 16, 16);
    EXPECT_EQ(pic.getPicture()->getMaterialName(), "red");
    EXPECT_EQ(pic.getPicture()->getLeft(), 42);
    EXPECT_EQ(pic.getPicture()->getTop(), 5);

    CPicTextCell both(table, "PicTextCellTemplate", "cell_selected", "cell_normal", "picture", "text");
    both.setSize(200, 30);
    // The picture's width also moves the text, so this call has to lay out both parts again.
    both.setPicture("red", 24, 24);
    EXPECT_EQ(both.getPicture()->getLeft(), 7);
    EXPECT_EQ(both.getPicture()->getTop(), 3);
    EXPECT_EQ(both.getTextArea()->getLeft(), 38);
    EXPECT_EQ(both.getTextArea()->getWidth(), 162);
    EXPECT_EQ(both.getTextArea()->getHeight(), 30);

    Row row(text, pic);
    row.setSelected(true);
    EXPECT_TRUE(row.isSelected());
    EXPECT_EQ(text.getElement()->getMaterialName(), "cell_selected");
    EXPECT_EQ(pic.getElement()->getMaterialName(), "cell_selected");
    row.setSelected(false);
    EXPECT_EQ(text.getElement()->getMaterialName(), "cell_normal");
}

TEST_F(TableCellsTest, ACellDestroysItsElementUnlessTheRegistryDidFirst)
{
    std::string name;
    {
        CTextCell cell(table, "TextCellTemplate", "cell_selected", "cell_normal", "text");
        // The name is copied out because the cell and its element are gone when the lookups after
        // the block need it.
        name = cell.getElement()->getName();
        EXPECT_NE(registry->getElement(name + "/text"), nullptr);
    }
    // The names disappear from the registry with the cell, before any flush.
    EXPECT_EQ(registry->getElement(name), nullptr);
    EXPECT_EQ(registry->getElement(name + "/text"), nullptr);

    CPicTextCell cell(table, "PicTextCellTemplate", "cell_selected", "cell_normal", "picture", "text");
    // Once flushed, the cell's pointers read null. The setters below must then do nothing, and the
    // destructor must not destroy the element a second time.
    registry->destroyElement(cell.getElement());  // someone else destroys the cell's element, parts and all
    flush();
    EXPECT_EQ(cell.getElement(), nullptr);
    EXPECT_EQ(cell.getTextArea(), nullptr);
    cell.setSize(10, 10);
    cell.setSelected(true);
    cell.setText(L"gone");

    LogCapture log;
    // An unknown template leaves the cell without an element and logs the template's name; the
    // constructor still completes.
    CTextCell noTemplate(nullptr, "NoSuchCellTemplate", "a", "b", "text");
    EXPECT_EQ(noTemplate.getElement(), nullptr);
    EXPECT_TRUE(log.contains("NoSuchCellTemplate", "ERROR"));
}
