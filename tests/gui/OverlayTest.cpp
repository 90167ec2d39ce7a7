/** @file OverlayTest.cpp Overlay scripts, the z-order list, picking, viewport changes and modal overlays. */
#include <gtest/gtest.h>

#include "GuiScriptSupport.h"
#include "OverlaySupport.h"
#include "gui/overlays/ModalOverlay.h"

#include <functional>
#include <map>

using namespace guitest;

namespace {

// Overlay scripts or hand-made overlays are put into the fixture's manager, and the tests check
// the tree, numbering and picking that result. Parsing creates elements in the registry and
// overlays in the manager; an overlay must be shown before it can be picked, and its z-order
// decides who is asked first. Each element's z value combines the overlay's order in the upper 16
// bits with its place in the tree in the lower 16. Showing an overlay modally lends it a fixed
// high order, and hiding gives the old one back. Dialog tests add a small dialog and a recording
// listener on top.
struct Translator : gui_types::StringInterface {
    // The brackets prove that a caption went through the translator, and that the key arrived
    // whole, blanks included.
    std::wstring getLocalizedText(const std::wstring& key) override { return L"<" + key + L">"; }
    // Widens character by character, which is right for the plain ASCII keys used here but would
    // not decode UTF-8.
    std::wstring getLocalizedText(const std::string& key) override { return getLocalizedText(std::wstring(key.begin(), key.end())); }
    std::wstring getLocalizedTooltip(const std::wstring&) override { return L""; }
    std::wstring getLocalizedTooltip(const std::string&) override { return L""; }
};

// Covers both ways to name an element, in brackets and after a blank, and keywords in capitals.
// RowTemplate supplies the tag that Menu/Row does not set itself. The comment line and the
// template stand outside the overlay, where such definitions belong.
const char* const kMenu =
    "// a menu\n"
    "template container TestPanel(RowTemplate)\n{\n  panel_tag row\n  element TestElement(Icon)\n  {\n    width 0.1\n  }\n}\n"
    "MainMenu\n{\n  ZORDER 300\n  event_transparent TRUE\n"
    "  container TestPanel(Menu)\n  {\n    left 0.25\n    top 0.25\n    width 0.5\n    height 0.5\n"
    "    CAPTION ids quit game\n"
    "    container TestPanel(Menu/Row) : RowTemplate\n    {\n      top 0.1\n    }\n"
    "    element TestElement Menu/Logo\n    {\n      visible true\n    }\n  }\n}\n";

}  // namespace

TEST_F(OverlayFixture, ScriptBuildsOverlaysTemplatesAndElements)
{
    Translator tr;
    // Must come before the parse, because captions are translated while the script is being read.
    overlays->setTranslator(&tr);
    parse(kMenu);
    // Overlay names are looked up without regard to case; the list below stores them in lower
    // case.
    Overlay* menu = overlays->getOverlay("mainmenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getZOrder(), 300);
    EXPECT_FALSE(menu->isEventTransparent());  // the value in capitals is not "true"
    EXPECT_FALSE(menu->isVisible());
    // Only the outermost container is a root; Menu/Row and Menu/Logo hang below it.
    ASSERT_EQ(menu->getRoots().size(), 1u);
    auto* root = static_cast<TestPanel*>(find("Menu"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(menu->getRoots()[0], root);
    EXPECT_FLOAT_EQ(root->getRelativeWidth(), 0.5f);
    EXPECT_EQ(root->getCaption(), L"<ids quit game>");  // translated when the overlay closed, blanks kept
    // Templates are found through their own look-up, apart from the live elements.
    ASSERT_NE(findTemplate("RowTemplate"), nullptr);
    auto* row = static_cast<TestPanel*>(find("Menu/Row"));
    ASSERT_NE(row, nullptr);
    // The script's block for this row sets only its top, so the tag can only have come from the
    // template.
    EXPECT_EQ(row->getTag(), "row");
    EXPECT_EQ(row->getParent(), root);
    EXPECT_NE(find("Menu/Logo"), nullptr);
    ASSERT_EQ(overlays->getZOrderList().size(), 1u);
    EXPECT_EQ(overlays->getZOrderList()[0], std::make_pair(uint16_t(300), std::string("mainmenu")));
    EXPECT_TRUE(overlays->getLocalise());
}

// Definitions that cannot be made, because of too many words or an unknown type, are skipped with
// everything inside them. The test then shows how a misplaced template line shifts the meaning of
// all that follows.
TEST_F(OverlayFixture, VoidAndMisplacedDefinitions)
{
    parse("Ov\n{\n"
          "  container TestPanel A B C D E\n  {\n    element TestElement(Inner)\n    {\n    }\n    left 0.5\n  }\n"
          "  container NoSuchType(Ghost)\n  {\n    element TestElement(GhostChild)\n    {\n    }\n  }\n"
          "  template container TestPanel(Stray)\n  {\n  }\n"
          "  zorder 7\n}\n"
          "After\n{\n  zorder 5\n}\n");
    Overlay* ov = overlays->getOverlay("Ov");
    ASSERT_NE(ov, nullptr);
    // Skipping counts nesting, so the void definitions' inner blocks do not close the overlay early...
    EXPECT_EQ(find("Inner"), nullptr);
    // No factory makes NoSuchType, so neither the container nor its child comes into being.
    EXPECT_EQ(find("Ghost"), nullptr);
    EXPECT_EQ(find("GhostChild"), nullptr);
    // ...but a "template" line inside an overlay is no definition: its "}" closes the overlay.
    EXPECT_EQ(find("Stray"), nullptr);
    // 100 is the order an overlay starts with; "zorder 7" no longer reached this one.
    EXPECT_EQ(ov->getZOrder(), 100);
    // The rest is read at top level: "zorder 7" names an overlay whose block is After's.
    EXPECT_NE(overlays->getOverlay("zorder 7"), nullptr);
    // "After" was passed over while the reader looked for the "{" of the overlay "zorder 7", so it
    // never became a name.
    EXPECT_EQ(overlays->getOverlay("After"), nullptr);
}

// Orders are kept in 16 bits: 70000 - 65536 = 4464, which puts A level with C. A word that is no
// number reads as 0, and D and E stay at 100.
TEST_F(OverlayFixture, ZOrderValuesAndEqualOrdersKeepEntryOrder)
{
    parse("A\n{\n zorder 70000\n}\nB\n{\n zorder words\n}\nC\n{\n zorder 4464\n}\nD\n{\n}\nE\n{\n}\n");
    EXPECT_EQ(overlays->getOverlay("A")->getZOrder(), 4464);  // modulo 65536
    EXPECT_EQ(overlays->getOverlay("B")->getZOrder(), 0);
    std::vector<std::string> order;
    for (const auto& e : overlays->getZOrderList()) order.push_back(e.second);
    // Sorted by order, then by entry: b at 0, d and e at 100, a and c at 4464.
    EXPECT_EQ(order, (std::vector<std::string>{"b", "d", "e", "a", "c"}));
    // Updating takes the overlay out and enters it again even though its order is unchanged, so d
    // moves behind e.
    overlays->updateOverlayZOrder(overlays->getOverlay("D"));  // re-entered after its equals
    order.clear();
    for (const auto& e : overlays->getZOrderList()) order.push_back(e.second);
    EXPECT_EQ(order, (std::vector<std::string>{"b", "e", "d", "a", "c"}));
}

TEST_F(OverlayFixture, ATemplatePartWhoseNameIsTakenIsDroppedAndFreed)
{
    // The second "Icon" is refused by its template; nothing would own it (the leak checker of the
    // sanitizer build sees the difference), and the first part stays as it was.
    parse("template container TestPanel(Twice)\n{\n"
          "  element TestElement(Icon)\n  {\n    width 0.1\n  }\n"
          "  element TestElement(Icon)\n  {\n    width 0.7\n  }\n}\n");
    // The cast to a container gives access to the children and yields null if the template were a
    // plain element.
    auto* twice = dynamic_cast<GuiContainer*>(findTemplate("Twice"));
    ASSERT_NE(twice, nullptr);
    ASSERT_EQ(twice->getChildCount(), 1u);
    // The width of 0.7 went to the refused part and must not overwrite the first one's.
    EXPECT_FLOAT_EQ(twice->getChildAt(0)->getRelativeWidth(), 0.1f);
}

// "ONE" equals "One" when case is ignored. A taken overlay name stops the reading there, so "Two"
// is never reached, while what came before it stays.
TEST_F(OverlayFixture, ATakenNameEndsTheFile)
{
    parse("One\n{\n}\nONE\n{\n}\nTwo\n{\n}\n");
    EXPECT_NE(overlays->getOverlay("one"), nullptr);
    EXPECT_EQ(overlays->getOverlay("two"), nullptr);
    EXPECT_TRUE(overlays->getLocalise());
}

// The include line may put the name in angle brackets, quotes or round brackets, or leave it bare,
// and case does not matter. Base and loop include each other, so loading ends only if a file
// already begun is not entered again.
TEST_F(OverlayFixture, IncludesOnceAndCyclesEnd)
{
    ScriptFolder folder("includes");
    folder.write("base.overlay", "#include <Loop.overlay>\ntemplate container TestPanel(Base)\n{\n panel_tag base\n}\n");
    folder.write("loop.overlay", "#include \"base.overlay\"\n#include (BASE.overlay)\n#include base.overlay\nLoopOv\n{\n}\n");
    folder.write("user.overlay", "#include base.overlay\nUse\n{\n container TestPanel(FromBase) : Base\n {\n }\n}\n");
    // The includes are looked up in the mounted folder, so this has to precede loading.
    folder.mount();
    overlays->loadOverlayScripts(".overlay");
    auto* made = static_cast<TestPanel*>(find("FromBase"));
    ASSERT_NE(made, nullptr);
    // The tag proves that base.overlay was read before the block in user.overlay that builds on
    // its template.
    EXPECT_EQ(made->getTag(), "base");
    EXPECT_NE(overlays->getOverlay("LoopOv"), nullptr);  // the cycle base → loop → base ended
}

// The last argument of the pick tells whether event-transparent overlays are passed over. Low
// covers everything at order 100, High a quarter of the area at 200, and Glass everything at 900
// but transparent to events.
TEST_F(OverlayFixture, PickingFollowsZOrderTransparencyAndModality)
{
    parse("Low\n{\n container TestPanel(LowPanel)\n {\n  width 1\n  height 1\n }\n}\n"
          "High\n{\n zorder 200\n container TestPanel(HighPanel)\n {\n  width 0.5\n  height 0.5\n }\n}\n"
          "Glass\n{\n zorder 900\n event_transparent 1\n container TestPanel(GlassPanel)\n {\n  width 1\n  height 1\n }\n}\n");
    // Parsed overlays start hidden, and a hidden one is not picked.
    for (const char* n : {"Low", "High", "Glass"}) overlays->getOverlay(n)->show();
    EXPECT_EQ(overlays->pickElementAt(0.25f, 0.25f, true), find("HighPanel"));
    // This point lies outside High's half width and height, so the search goes on to Low.
    EXPECT_EQ(overlays->pickElementAt(0.75f, 0.75f, true), find("LowPanel"));
    EXPECT_EQ(overlays->pickElementAt(0.25f, 0.25f, false), find("GlassPanel"));
    overlays->getOverlay("Low")->showModal();
    EXPECT_EQ(overlays->getOverlay("Low")->getZOrder(), OverlayManager::kModalZOrder);
    // The cast goes by way of MouseTarget so that the comparison uses the EventTarget address
    // belonging to that base.
    EXPECT_EQ(overlays->getTargetAt(0.25f, 0.25f, true), static_cast<EventTarget*>(static_cast<MouseTarget*>(find("LowPanel"))));
    EXPECT_EQ(overlays->pickElementAt(0.25f, 0.25f, false), find("LowPanel"));  // 50000 above everything
    overlays->getOverlay("Low")->hide();
    // Hiding restores the order Low had before it was modal.
    EXPECT_EQ(overlays->getOverlay("Low")->getZOrder(), 100);
    EXPECT_EQ(overlays->getModalOverlay(), nullptr);
    overlays->getOverlay("High")->hide();
    overlays->getOverlay("Low")->hide();
    // Glass is still shown, but with transparent overlays passed over nothing remains to pick.
    EXPECT_EQ(overlays->pickElementAt(0.25f, 0.25f, true), nullptr);
}

// A z value is the overlay's order shifted up by 16 bits plus a running count over all roots and
// their children. With the child of RA counted, the roots get 0, 2 and 3.
TEST_F(OverlayFixture, RootsNumberInOrderAndLaterRootsWin)
{
    OCC::SmartPtr<Overlay> ov = overlays->createOverlay("Roots");
    TestPanel* a = panel("RA");
    TestPanel* inner = panel("RA/child");
    a->addChild(inner);
    TestPanel* b = panel("RB");
    TestPanel* c = panel("RC");
    for (TestPanel* p : {a, b, c}) {
        // All three panels are put in the same place first, so only their order can decide which
        // is found.
        place(p, 0, 0, 0.5f, 0.5f);
        ov->addElement(p);
    }
    // Moves RB away from the point tested below, leaving RA and RC overlapped there.
    place(b, 0.6f, 0.6f, 0.1f, 0.1f);
    EXPECT_EQ(a->getZValue(), (100u << 16) + 0);
    EXPECT_EQ(b->getZValue(), (100u << 16) + 2);  // after a's whole subtree
    ov->show();
    EXPECT_EQ(ov->findElementAt(0.1f, 0.1f, true), c);
    // True means that something moved; the second call finds RC in front already and answers
    // false.
    EXPECT_TRUE(ov->moveElementToFront(c));
    EXPECT_FALSE(ov->moveElementToFront(c));
    // The front is the start of the root list, so RC now has the count 0.
    EXPECT_EQ(c->getZValue() & 0xFFFF, 0u);
    ov->removeElement(inner);  // not a root: nothing changes
    EXPECT_EQ(ov->getRoots().size(), 3u);
    ov->setZOrder(70000);
    EXPECT_EQ(ov->getZOrder(), 4464);
    // The new order, cut to 16 bits, must reach the elements' numbers as well as the overlay.
    EXPECT_EQ(a->getZValue() >> 16, 4464u);
}

// Compares the numbers the elements report with ones worked out afresh from the tree after every
// kind of change. A change that forgets to renumber shows up at its own step.
TEST_F(OverlayFixture, EveryChangeShowsInTheNumbersAsAFreshNumberingWould)
{
    OCC::SmartPtr<Overlay> ov = overlays->createOverlay("Changes");
    // Filled by the steps, so positions matter: 0 is P0, 1 is P1, 2 is P1/bar and 3 is P3.
    std::vector<TestPanel*> panels;
    // Holds the lines in order of creation: the three of P0 at 0 to 2, then the one in the bar.
    std::vector<GuiElement*> all;
    // The numbering the overlay promises: roots in order, each container before its children, the last child first.
    auto expected = [&] {
        std::map<const GuiElement*, uint32_t> z;
        uint16_t counter = 0;
        std::function<void(const GuiElement*)> walk = [&](const GuiElement* e) {
            // Counting before going down gives a container a lower number than its children. With
            // three lines in P0, P0 has 0, l2 has 1, l1 has 2, l0 has 3, and P1 follows with 4.
            z[e] = (uint32_t(ov->getZOrder()) << 16) + counter++;
            // Runs from the last child to the first; testing before decrementing keeps the
            // unsigned index valid for an empty container.
            if (const auto* c = dynamic_cast<const GuiContainer*>(e))
                for (size_t i = c->getChildCount(); i-- > 0;) walk(c->getChildAt(i));
        };
        for (const GuiElement* root : ov->getRoots()) walk(root);
        return z;
    };
    // The steps build on each other through the two vectors' positions, so they cannot be
    // reordered or removed singly. The actions run in the loop below, not while the table is made.
    const struct {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"a root", [&] { panels.push_back(panel("P0")); ov->addElement(panels.back()); }},
        {"a second root", [&] { panels.push_back(panel("P1")); ov->addElement(panels.back()); }},
        {"lines into the first root", [&] {
             for (int i = 0; i < 3; ++i) {
                 all.push_back(element("P0/l" + std::to_string(i)));
                 panels[0]->addChild(all.back());
             }
         }},
        {"a bar into the second root", [&] { panels.push_back(panel("P1/bar")); panels[1]->addChild(panels.back()); }},
        {"a line into the nested bar", [&] { all.push_back(element("P1/bar/l")); panels[2]->addChild(all.back()); }},
        {"the second root to the front", [&] { ov->moveElementToFront(panels[1]); }},
        {"a line raised, its root with it", [&] { panels[0]->raiseChild(all[2]); }},
        {"a line taken out", [&] { panels[0]->removeChild(all[1]->getName()); }},
        {"a third root", [&] { panels.push_back(panel("P3")); ov->addElement(panels.back()); }},
        {"another z-order", [&] { ov->setZOrder(250); }},
        {"the first root gone", [&] { ov->removeElement(panels[0]); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // Only elements reachable from a root are compared; one that was taken out drops from the
        // expected map.
        for (const auto& [element, z] : expected()) EXPECT_EQ(element->getZValue(), z) << element->getName();
    }
    // Read once after many changes: the same numbers as read after each.
    for (int i = 0; i < 50; ++i) {
        // No number is read inside this loop, so 50 changes pile up before the check. P1 with its
        // bar and line take 0 to 2 and P3 takes 3, which leaves 4 for m49 and 53 for m0.
        all.push_back(element("P3/m" + std::to_string(i)));
        panels[3]->addChild(all.back());
    }
    for (const auto& [element, z] : expected()) EXPECT_EQ(element->getZValue(), z) << element->getName();
}

// A new viewport size has to reach elements that are not drawn at the moment, or they would come
// back with stale geometry.
TEST_F(OverlayFixture, ViewportChangesReachHiddenRoots)
{
    OCC::SmartPtr<Overlay> ov = overlays->createOverlay("Vp");
    TestElement* e = element("VpE");
    ov->addElement(e);
    overlays->updateOverlayZOrder(ov.get());
    ov->show();
    GuiRenderQueue queue;
    // Queueing with another size marks the viewport as changed. 800 × 600 has the same 4:3 shape
    // as the 1024 × 768 layout, so the aspect alone would not show it.
    overlays->_queueOverlaysForRendering(800, 600, &queue);
    EXPECT_TRUE(overlays->isViewportChanged());
    EXPECT_FLOAT_EQ(overlays->getViewportAspect(), 800.f / 600.f);
    // Giving the same size once more is no change and clears the mark.
    overlays->setViewportSize(800, 600);
    EXPECT_FALSE(overlays->isViewportChanged());
    e->hide();
    // The count is taken after hiding, so a rebuild caused by hide itself cannot satisfy the
    // check.
    const int builds = e->geometryBuilds;
    e->invalidate();
    ov->queueForRendering(nullptr);  // no queue: hidden roots are updated too
    EXPECT_GT(e->geometryBuilds, builds);
}

// Only the newest modal overlay holds the modal order. The one before gets its own order back and
// is remembered as the previous one, to return when the newest is hidden.
TEST_F(OverlayFixture, ModalOverlaysStack)
{
    OCC::SmartPtr<Overlay> a = overlays->createOverlay("MA");
    OCC::SmartPtr<Overlay> b = overlays->createOverlay("MB");
    b->setZOrder(120);
    a->showModal();
    b->showModal();
    EXPECT_EQ(overlays->getModalOverlay(), b.get());
    EXPECT_EQ(b->getPreviousModal(), a.get());
    // 100 is MA's own order, handed back when MB took its place.
    EXPECT_EQ(a->getZOrder(), 100);
    EXPECT_EQ(b->getZOrder(), OverlayManager::kModalZOrder);
    // Were the repeated call not ignored, MB could become its own previous overlay and MA would be
    // lost.
    b->showModal();  // twice changes nothing
    EXPECT_EQ(b->getPreviousModal(), a.get());
    EXPECT_EQ(b->hide(), b.get());
    EXPECT_EQ(overlays->getModalOverlay(), a.get());
    EXPECT_EQ(b->getZOrder(), 120);
    EXPECT_EQ(a->getZOrder(), OverlayManager::kModalZOrder);
    // A previous modal overlay that is no longer shown does not come back.
    b->showModal();
    // MA is hidden while it waits behind MB, so hiding MB leaves no modal overlay at all.
    a->hide();
    b->hide();
    EXPECT_EQ(overlays->getModalOverlay(), nullptr);
    EXPECT_EQ(a->getZOrder(), 100);
}

namespace {

// Supplies the one thing the base class leaves open here, the overlay it works on.
class TestDialog : public CModalOverlay {
public:
    TestDialog(Overlay* overlay, bool centre) : CModalOverlay(centre), m_overlay(overlay) {}
    Overlay* getOverlay() override { return m_overlay; }

private:
    // Not owned: the overlay belongs to the manager and has to outlive the dialog.
    Overlay* m_overlay;
};

// Keeps every name it is told, so a test sees both which button closed the dialog and how often it
// was reported.
struct Closed : CDlgListener {
    std::vector<std::string> names;
    void onDialogClosed(const std::string& name) override { names.push_back(name); }
};

}  // namespace

// A dialog closes only on an action whose command names a registered button. While it is open,
// elements of overlays beneath it get no mouse events, even where the dialog does not cover them.
TEST_F(OverlayFixture, DialogsCloseByTheirButtonsAndBlockWhatLiesUnder)
{
    parse("Under\n{\n container TestPanel(UnderPanel)\n {\n  width 1\n  height 1\n }\n}\n"
          "Dlg\n{\n container TestPanel(DlgPanel)\n {\n  metrics_mode pixels\n  width 200\n  height 100\n"
          "  element TestElement(DlgPanel/Ok)\n  {\n   width 1\n   height 1\n  }\n"
          "  element TestElement(DlgPanel/Other)\n  {\n  }\n }\n}\n");
    overlays->getOverlay("Under")->show();
    TestDialog dialog(overlays->getOverlay("Dlg"), true);
    // Registering a button twice counts once, and a name without an element is refused, which
    // leaves one button.
    dialog.registerButton("DlgPanel/Ok");
    dialog.registerButton("DlgPanel/Ok");
    dialog.registerButton("Nobody");
    EXPECT_EQ(dialog.getButtons().size(), 1u);
    Closed closed;
    dialog.show(&closed, true);
    EXPECT_TRUE(dialog.isVisible());
    GuiElement* dlgPanel = find("DlgPanel");
    // The panel is 200 × 100 pixels: (1024 - 200) / 2 = 412 and (768 - 100) / 2 = 334.
    EXPECT_FLOAT_EQ(dlgPanel->getLeft(), 412);  // centred in 1024 × 768
    EXPECT_FLOAT_EQ(dlgPanel->getTop(), 334);
    // The modal dialog alone takes the mouse: the panel under it is not found.
    EXPECT_EQ(overlays->getTargetAt(0.05f, 0.05f, true), nullptr);

    ActionEvent other;
    other.command = "DlgPanel/Other";
    // This element exists but was not registered, so its action is ignored, as is the null event
    // after it.
    dialog.actionPerformed(&other);
    dialog.actionPerformed(nullptr);
    EXPECT_TRUE(dialog.isVisible());
    ActionEvent ok;
    ok.command = "DlgPanel/Ok";
    dialog.actionPerformed(&ok);
    EXPECT_FALSE(dialog.isVisible());
    // One entry: the listener hears of the close once, with the button's name.
    EXPECT_EQ(closed.names, std::vector<std::string>{"DlgPanel/Ok"});
    EXPECT_EQ(overlays->getModalOverlay(), nullptr);
    // The same point as before now finds the panel beneath, so closing lifted the block.
    EXPECT_NE(overlays->getTargetAt(0.05f, 0.05f, true), nullptr);
}

TEST_F(OverlayFixture, CursorOverlayIsNeverPicked)
{
    TestPanel* cursor = panel("Cursor");
    // Covers the whole viewport, so the pick at the centre would hit the cursor if it counted.
    place(cursor, 0, 0, 1, 1);
    // The element has to be set first, because initCursorOverlay puts it into the overlay it
    // creates.
    overlays->setCursorElement(cursor);
    overlays->initCursorOverlay();
    Overlay* co = overlays->getCursorOverlay();
    ASSERT_NE(co, nullptr);
    EXPECT_EQ(co->getZOrder(), OverlayManager::kCursorZOrder);
    EXPECT_TRUE(co->isVisible());
    EXPECT_EQ(cursor->getOverlay(), co);
    // Even a pick that includes event-transparent overlays leaves the cursor out.
    EXPECT_EQ(overlays->pickElementAt(0.5f, 0.5f, false), nullptr);
    EXPECT_EQ(overlays->getCursorElement(), cursor);
}

TEST_F(OverlayFixture, IncludeNamesAreBareFileNames)
{
    ScriptFolder folder("bare");
    // The folder is deliberately not mounted. The file holds a complete overlay, so InnerOv would
    // appear if either include were followed.
    folder.write("inner.overlay", "InnerOv\n{\n}\n");
    // Without a file system the disk is read directly: a folder in an include name is refused.
    parse("#include scripts_bare/inner.overlay\n#include ../scripts_bare/inner.overlay\n");
    EXPECT_EQ(overlays->getOverlay("InnerOv"), nullptr);
}

// An editor's UTF-8 byte-order mark at a script's start used to stand in the first definition's
// name (the default font "Verdana10" of interface.font was lost; an overlay came out as "\uFEFF…").
TEST_F(OverlayFixture, AByteOrderMarkBeforeTheFirstDefinitionOfAnyScriptIsSkipped)
{
    // The three bytes that encode U+FEFF in UTF-8.
    const std::string mark = "\xEF\xBB\xBF";
    // One row for each script reader, since fonts, overlays and materials are parsed by different
    // objects and each has to skip the mark itself.
    const struct {
        const char* script;
        std::function<void(const std::string&)> parse;
        // Looks for the second definition too, which shows that reading went on properly after the
        // first.
        std::function<bool()> firstDefined;
    } kinds[] = {
        {"font",
         [&](const std::string& text) {
             DataChunk chunk(text.data(), int(text.size()));
             fonts->parseFontScript(chunk, "interface.font");
         },
         [&] { return fonts->getFont("Verdana10") != nullptr && fonts->getFont("Verdana12") != nullptr; }},
        {"overlay", [&](const std::string& text) { parse(text, "menu.overlay"); },
         [&] { return overlays->getOverlay("MarkedMenu") != nullptr && overlays->getOverlay("Second") != nullptr; }},
        {"material",
         [&](const std::string& text) {
             DataChunk chunk(text.data(), int(text.size()));
             materials->serializer().parseScript(chunk, "marked.mat");
         },
         [&] { return materials->getMaterial("marked_first") != nullptr && materials->getMaterial("marked_second") != nullptr; }},
    };
    // The keys must match the script names in the table above; at() throws for one that is
    // missing.
    const std::map<std::string, std::string> texts = {
        {"font", "Verdana10\n{\n  name Verdana\n  size 10\n}\nVerdana12\n{\n  name Verdana\n  size 12\n}\n"},
        {"overlay", "MarkedMenu\n{\n  zorder 10\n}\nSecond\n{\n}\n"},
        {"material", "material marked_first\n{\ntechnique\n{\n}\n}\nmaterial marked_second\n{\ntechnique\n{\n}\n}\n"},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.script);
        k.parse(mark + texts.at(k.script));
        // Does not stop the test, so a failure in one reader still lets the others be tried.
        EXPECT_TRUE(k.firstDefined());
    }
    // Makes sure that no overlay was registered with the mark as part of its name.
    EXPECT_EQ(overlays->getOverlay(mark + "MarkedMenu"), nullptr);
}
