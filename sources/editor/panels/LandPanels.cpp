/** @file LandPanels.cpp The land-texture, heights and water panels. */
#include "editor/panels/ToolPanels.h"

#include <algorithm>
#include <cmath>

#include "core/text/StringTable.h"
#include "editor/level/CEditor.h"
#include "editor/panels/ColourPicker.h"
#include "editor/tools/ObjectCtrls.h"
#include "gui/GuiElement.h"
#include "gui/GuiEvents.h"
#include "gui/drawing/Material.h"
#include "gui/widgets/CheckBoxGuiElement.h"
#include "gui/widgets/ComboBoxGuiElement.h"
#include "gui/widgets/ListBoxGuiElement.h"
#include "gui/widgets/ScrollBarGuiElement.h"
#include "gui/widgets/TextBoxGuiElement.h"
#include "physics/game/PhysicManager.h"
#include "platform/Text.h"
#include "world/Landscape.h"

namespace {

// Connects three tool panels to the landscape: painting textures and colours, shaping heights, and
// setting the water's look. Each constructor fills its elements from the editor or landscape and
// registers as their listener; events then flow back into the editor's gizmo and brush, the
// panel's own fields or the water. Most elements are looked up by name at each use, and a missing
// one is skipped or replaced by a fallback. Water bars act while they are dragged, but the water's
// text fields wait for Apply.
constexpr const char* kLandBrush = "EditorLandBrushRadius";
constexpr const char* kLandTextures = "EditorLandTextures";
constexpr const char* kLandFill = "EditorLandFillAll";
constexpr const char* kLandSwitch = "EditorLandColorTexSwitch";
constexpr const char* kLandColour[3] = {"EditorLandColorR", "EditorLandColorG", "EditorLandColorB"};
constexpr const char* kLandApply = "EditorLandColorApply";
constexpr const char* kLandPick = "EditorLandColorSel";
constexpr const char* kLandIntensity = "EditorLandInten";
constexpr const char* kLandStep = "EditorLandIntenSpeed";
constexpr const char* kLandFull = "EditorLandIntenSpeedOnOff";
/// The strength step when "full strength at once" is ticked.
constexpr float kLandFullStrengthStep = 1000.0f;

constexpr const char* kLandHeightsBrush = "EditorHeightsBrushRadius";
constexpr const char* kLandHeightsAction = "EditorHeightsAction";
constexpr const char* kLandHeightsBar = "EditorHeightsHeight";
constexpr const char* kLandHeightsValue = "EditorHeightsValue";
constexpr const char* kLandHeightsTyped = "EditorHeightsHeightTxt";
constexpr const char* kLandHeightsLoadMin = "EditorHeightsLoadMin";
constexpr const char* kLandHeightsLoadMax = "EditorHeightsLoadMax";

// The order is a contract: the water constructor's positions and the tests in scrollChanged() use
// the same indexes.
constexpr const char* kLandWaterBars[4] = {"EditorWaterFresnelBias", "EditorWaterHdrMult", "EditorWaterWaterAmount", "EditorWaterReflAmount"};
constexpr const char* kLandWaterDeep[3] = {"EditorWaterDeepColorR", "EditorWaterDeepColorG", "EditorWaterDeepColorB"};
constexpr const char* kLandWaterShallow[3] = {"EditorWaterShallowColorR", "EditorWaterShallowColorG", "EditorWaterShallowColorB"};
constexpr const char* kLandWaterTransparency = "EditorWaterTransparency";
constexpr const char* kLandWaterDeepTransparency = "EditorWaterDeepTransparency";
constexpr const char* kLandWaterCubemap = "EditorWaterCubemap";
constexpr const char* kLandWaterApply = "EditorWaterApplyBtn";
constexpr int kLandWaterSteps = 100;

// Text that is no number gives 0 and so does "-5"; the clamp comes before the cast, which would
// otherwise wrap.
uint8_t channelOf(const std::wstring& text) { return uint8_t(std::clamp(EditorPanel::intOf(text), 0, 255)); }

std::wstring decimal(float value)
{
    wchar_t text[32];
    // %g drops trailing zeros, so 0.5 shows as "0.5" and 1000 as "1000"; it keeps six significant
    // digits.
    std::swprintf(text, 32, L"%g", double(value));
    return text;
}

}  // namespace

// --- land textures -------------------------------------------------------------------------------

CLandTexturesListener::CLandTexturesListener(CEditor& owner) : EditorPanel(owner, kOverlay, false)
{
    for (const char* name : {kLandBrush, kLandTextures, kLandFill, kLandSwitch, kLandApply, kLandPick, kLandFull}) listen(name, this);
    if (auto* combo = elementAs<gui_elements::CComboBoxGuiElement>(kLandBrush)) {
        // Emptied first because the element belongs to the registry and may still hold entries
        // from an earlier panel.
        combo->clear();
        if (const CLandscape* land = editor.getLandscape())
            for (const auto& brush : const_cast<CLandscape*>(land)->brushes()) combo->addItem(plat::utf8ToWide(brush->name));
        if (combo->getItemCount() > 0) combo->selectItem(0);
    }
    fillTextures();
    for (const char* name : kLandColour) setCaption(name, L"255");
    setCaption(kLandSwitch, plat::utf8ToWide(modeCaption(paintMode)));
    // Writes the starting values into the fields, so that reading a field before anyone types
    // gives the same number as the member.
    writeMaxIntensity(maxIntensity);
    writeIntensityStep(intensityStep);
    picker = std::make_unique<CColourPicker>();
}

// Destroying the picker needs its complete type, which this file includes. A picker still open
// then answers with the colour it started from.
CLandTexturesListener::~CLandTexturesListener() = default;

const char* CLandTexturesListener::modeCaption(int mode)
{
    // Modes without a case, such as 4, get an empty caption.
    switch (mode) {
    case 0: return "Texture";
    case 1: return "Color";
    case 2: return "Ford";
    case 3: return "Water";
    case 5: return "Height1";
    case 6: return "Height2";
    case 7: return "Height3";
    case 8: return "Remove obs";
    default: return "";
    }
}

// Refills the list in the order of the texture set. That order matters: chooseTexture() uses the
// row number directly as the gizmo's texture index, so rows must not be sorted or filtered on
// their own.
void CLandTexturesListener::fillTextures()
{
    auto* list = elementAs<gui_elements::CListBoxGuiElement>(kLandTextures);
    CLandscape* land = editor.getLandscape();
    if (!list || !land) return;
    list->clear();
    const CLandTextureSet& set = land->textureSet();
    gui_elements::MaterialManager* materials = gui_elements::MaterialManager::getInstance();
    const gui_elements::Material* base = materials ? materials->getMaterial("gui_panel") : nullptr;
    for (const LandTile& tile : set.tiles()) {
        // Each texture shows its cell of the set's atlas.
        const std::string material = "ed_land_" + tile.name;
        // A material is cloned once per tile name and found again on later fills. If a step of the
        // chain is missing, the list item is added all the same.
        if (materials && base && !materials->getMaterial(material))
            if (gui_elements::Material* made = base->clone(material))
                if (gui_elements::Technique* technique = made->getTechnique(0))
                    if (gui_elements::Pass* pass = technique->getPass(0))
                        if (gui_elements::TextureUnit* unit = pass->getTextureUnit(0)) {
                            unit->setTextureName(set.atlasName());
                            // The four corners cut this tile's rectangle out of the shared atlas
                            // picture.
                            unit->m_u0 = tile.uL, unit->m_v0 = tile.vT, unit->m_u1 = tile.uR, unit->m_v1 = tile.vB;
                        }
        list->addPictureItem(plat::utf8ToWide(tile.name), material);
    }
    if (list->getItemCount() > 0) list->selectItem(0);
}

// Finds the element by command prefix and passes the work on. An event that matches none returns
// before the consumed flag is set, leaving it for other listeners.
void CLandTexturesListener::actionPerformed(ActionEvent* event)
{
    if (!usable(event)) return;
    if (belongsTo(*event, kLandBrush)) {
        if (auto* combo = elementAs<gui_elements::CComboBoxGuiElement>(kLandBrush)) chooseBrush(plat::wideToUtf8(combo->getSelectedCaption()));
    } else if (belongsTo(*event, kLandTextures)) {
        if (auto* list = elementAs<gui_elements::CListBoxGuiElement>(kLandTextures)) chooseTexture(list->getSelectedIndex());
    } else if (belongsTo(*event, kLandFill)) {
        editor.fillLandscape();
    } else if (belongsTo(*event, kLandSwitch)) {
        nextPaintMode();
    } else if (belongsTo(*event, kLandApply)) {
        applyColour(captionOf(kLandColour[0]), captionOf(kLandColour[1]), captionOf(kLandColour[2]));
    } else if (belongsTo(*event, kLandPick)) {
        // open() returns at once; the lambda runs later, on OK, on Cancel or when the picker is
        // destroyed. The panel owns the picker, so the captured pointer is still there for each of
        // these.
        picker->open(getColour(), [this](uint32_t argb) { setColour(argb); });
    } else if (belongsTo(*event, kLandFull)) {
        // Just stored here; readIntensityStep() applies it when the step is asked for.
        if (auto* box = elementAs<gui_elements::CCheckBoxGuiElement>(kLandFull)) fullStrength = box->getState();
    } else {
        return;
    }
    event->consumed = true;
}

// Looks for an exact name match, the first one winning, and gives the gizmo both the size and the
// index of the brush. Without a landscape or a match it returns false and the gizmo keeps its
// brush.
bool CLandTexturesListener::chooseBrush(const std::string& name)
{
    CLandscape* land = editor.getLandscape();
    if (!land) return false;
    const LandBrushList& brushes = land->brushes();
    for (size_t i = 0; i < brushes.size(); ++i) {
        if (brushes[i]->name != name) continue;
        // The picture square covers the brush: its side is the brush picture's width less one.
        editor.getGizmo()->setBrushLevel(brushes[i]->width - 1);
        editor.getGizmo()->landscapeBrushIndex = int(i);
        return true;
    }
    return false;
}

void CLandTexturesListener::chooseTexture(int index)
{
    // A negative index means that no row is selected.
    if (index < 0) return;
    // The value comes first and the slot second: this puts 1 into slot 0, the slot the heights
    // panel uses for its action.
    editor.getBrush()->setToolValue(1, 0);
    editor.getGizmo()->textureIndex = uint8_t(index);
    editor.getGizmo()->refresh(true);
}

void CLandTexturesListener::nextPaintMode()
{
    const auto at = std::find(kModes.begin(), kModes.end(), paintMode);
    // The last mode wraps round to the first, and a mode that is not in the table also restarts
    // there. The end test must precede the step to the next entry.
    paintMode = (at == kModes.end() || at + 1 == kModes.end()) ? kModes[0] : *(at + 1);
    setCaption(kLandSwitch, plat::utf8ToWide(modeCaption(paintMode)));
}

// Takes the typed texts into the stored colour without rewriting the fields, unlike setColour().
void CLandTexturesListener::applyColour(const std::wstring& r, const std::wstring& g, const std::wstring& b)
{
    // Clamped, not cut to 8 bits: 300 is full red, not 44.
    red = channelOf(r);
    green = channelOf(g);
    blue = channelOf(b);
}

void CLandTexturesListener::setColour(uint32_t argb)
{
    // The casts keep the low byte after each shift and the alpha is dropped: 0xFF4080C0 gives 64,
    // 128 and 192.
    red = uint8_t(argb >> 16), green = uint8_t(argb >> 8), blue = uint8_t(argb);
    const uint8_t channels[3] = {red, green, blue};
    for (int i = 0; i < 3; ++i) setCaption(kLandColour[i], std::to_wstring(channels[i]));
}

// Selects a brush by row, or by an offset from the selected row when relative is set. Rows are
// clamped, not wrapped: with five brushes, +1 on row 4 stays on row 4.
void CLandTexturesListener::selectBrushItem(int index, bool relative)
{
    auto* combo = elementAs<gui_elements::CComboBoxGuiElement>(kLandBrush);
    if (!combo || combo->getItemCount() == 0) return;
    int item = relative ? combo->getSelectedIndex() + index : index;
    item = std::clamp(item, 0, combo->getItemCount() - 1);
    combo->selectItem(item);
    // Called directly, so the gizmo takes the brush without relying on the combo to send an event.
    chooseBrush(plat::wideToUtf8(combo->getItemCaption(item)));
}

float CLandTexturesListener::readMaxIntensity() const
{
    // The element itself is tested because a missing one would give an empty caption and read as
    // 0. A field that exists but is empty does read as 0.
    return element(kLandIntensity) ? floatOf(captionOf(kLandIntensity)) : maxIntensity;
}

float CLandTexturesListener::readIntensityStep() const
{
    // Full strength wins over whatever the step field says, and the field's text is left untouched
    // for when the box is cleared.
    if (fullStrength) return kLandFullStrengthStep;
    return element(kLandStep) ? floatOf(captionOf(kLandStep)) : intensityStep;
}

void CLandTexturesListener::writeMaxIntensity(float value)
{
    // Member and field are set together, so readMaxIntensity() has a value whether or not the
    // element exists.
    maxIntensity = value;
    setCaption(kLandIntensity, decimal(value));
}

void CLandTexturesListener::writeIntensityStep(float value)
{
    intensityStep = value;
    setCaption(kLandStep, decimal(value));
}

// --- heights -------------------------------------------------------------------------------------

CEditorHeightsListener::CEditorHeightsListener(CEditor& owner) : EditorPanel(owner, kOverlay, false)
{
    for (const char* name : {kLandHeightsBrush, kLandHeightsAction}) listen(name, this);
    if (auto* combo = elementAs<gui_elements::CComboBoxGuiElement>(kLandHeightsBrush)) {
        fillLevels(combo);
        combo->selectItem(0);
    }
    // Matches the combo's first row, which fillLevels() labels 1.
    editor.getGizmo()->setBrushLevel(1);
    if (auto* list = elementAs<gui_elements::CListBoxGuiElement>(kLandHeightsAction)) {
        // The row number is itself the action value sent to the brush, 0 for the first text and 1
        // for the second, so the order of these two items must stay.
        list->clear();
        list->addItem(GetString("IDS_MAKEUP"));
        list->addItem(GetString("IDS_SMOOTH"));
        list->selectItem(0);
    }
    if (auto* bar = elementAs<gui_elements::ScrollBarGuiElement>(kLandHeightsBar)) {
        // The map's own highest value is preferred, with the editor's as fallback. A highest of
        // 100 gives 101 steps, positions 0 to 100; the lower bound of 1 keeps at least two steps.
        const int steps = editor.getTacticMap() ? editor.getTacticMap()->getMaxHeight() : editor.getMaxHeight();
        // One step a height unit, from 0 to the map's highest included.
        bar->setScrollRange(kStartHeight, 0, uint32_t(std::max(1, steps)) + 1);
        bar->ScrollTarget::addListener(static_cast<gui_elements::ScrollListener*>(this));
    }
    if (auto* typed = elementAs<gui_elements::TextBoxGuiElement>(kLandHeightsTyped))
        typed->KeyTarget::addListener(static_cast<gui_elements::KeyListener*>(this));
    setCaption(kLandHeightsValue, std::to_wstring(kStartHeight));
    // A limit that already has text is kept, so the default does not overwrite what was entered
    // before.
    if (element(kLandHeightsLoadMax) && captionOf(kLandHeightsLoadMax).empty()) setCaption(kLandHeightsLoadMax, std::to_wstring(editor.getMaxHeight()));
    if (element(kLandHeightsLoadMin) && captionOf(kLandHeightsLoadMin).empty()) setCaption(kLandHeightsLoadMin, std::to_wstring(editor.getMinHeight()));
    // Slot 0 holds the action and slot 2 the height; both start at what the list and the bar show.
    editor.getBrush()->setToolValue(0, 0);
    editor.getBrush()->setToolValue(kStartHeight, 2);
}

// Runs before the base destructor hides the overlay, and leaves the heavier ground update to the
// end of the tool's use instead of each stroke.
CEditorHeightsListener::~CEditorHeightsListener()
{
    // The physical ground takes the heights the tool left, and the units stand on it.
    if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance()) physics->rebuildTerrain();
    editor.unitsToGround(true);
}

void CEditorHeightsListener::actionPerformed(ActionEvent* event)
{
    auto* combo = elementAs<gui_elements::CComboBoxGuiElement>(kLandHeightsBrush);
    // The event may be null here, so this branch must not touch it. Level 3 selects row 2, and a
    // level beyond the last row leaves the selection alone.
    if (!usable(event)) {
        // A list's layout call, or the editor's Page keys: the combo follows the brush level.
        const int level = editor.getGizmo()->getBrushLevel();
        if (combo && level <= combo->getItemCount()) combo->selectItem(level - 1);
        return;
    }
    if (belongsTo(*event, kLandHeightsBrush)) {
        // An empty caption reads as 0, which the lower bound turns into level 1.
        if (combo) editor.getGizmo()->setBrushLevel(std::max(1, intOf(combo->getSelectedCaption())));
    } else if (belongsTo(*event, kLandHeightsAction)) {
        if (auto* list = elementAs<gui_elements::CListBoxGuiElement>(kLandHeightsAction)) chooseAction(list->getSelectedIndex());
    } else {
        return;
    }
    event->consumed = true;
}

void CEditorHeightsListener::chooseAction(int action)
{
    // A negative row means no selection and keeps the action already set.
    if (action >= 0) editor.getBrush()->setToolValue(uint16_t(action), 0);
}

void CEditorHeightsListener::scrollChanged(ScrollEvent& event)
{
    const int height = std::max(0, event.scrollPosition);
    // Bounded before the narrowing cast, since 65536 cut to 16 bits would become height 0.
    editor.getBrush()->setToolValue(uint16_t(std::min(height, 0xFFFF)), 2);
    setCaption(kLandHeightsValue, std::to_wstring(height));
}

// The key itself is not examined: any key press applies the field's whole text, and text that is
// no number gives height 0.
void CEditorHeightsListener::keyPressed(KeyEvent& event) { scrollToHeight(intOf(captionOf(kLandHeightsTyped))); }

void CEditorHeightsListener::scrollToHeight(int height)
{
    auto* bar = elementAs<gui_elements::ScrollBarGuiElement>(kLandHeightsBar);
    // The top position is one less than the step count: with 101 steps, a typed 250 becomes 100.
    // Without a bar the limit is what 16 bits can hold.
    const int top = bar ? int(bar->getStepCount()) - 1 : 0xFFFF;
    height = std::clamp(height, 0, top);
    if (bar) bar->setScrollPosition(uint32_t(height));
    // Brush and caption are set here directly, so the height also takes effect when there is no
    // bar to send a scroll event.
    editor.getBrush()->setToolValue(uint16_t(height), 2);
    setCaption(kLandHeightsValue, std::to_wstring(height));
}

// A missing or empty field reads as 0, whereas readLoadMax() falls back to the editor's highest
// value if its element is missing.
float CEditorHeightsListener::readLoadMin() const { return floatOf(captionOf(kLandHeightsLoadMin)); }

float CEditorHeightsListener::readLoadMax() const
{
    return element(kLandHeightsLoadMax) ? floatOf(captionOf(kLandHeightsLoadMax)) : float(editor.getMaxHeight());
}

// --- water ---------------------------------------------------------------------------------------

CEditorWaterListener::CEditorWaterListener(CEditor& owner) : EditorPanel(owner, kOverlay, false)
{
    listen(kLandWaterApply, this);
    CLandscape* land = editor.getLandscape();
    // Without a landscape the fields stay unfilled; Apply is still listened to, but apply() then
    // returns without a change.
    if (!land) return;
    const CLandWater& water = land->water();
    const int positions[4] = {fresnelPosition(water.FresnelBias), hdrPosition(water.HdrMultiplier), amountPosition(water.WaterAmount),
                              amountPosition(water.ReflectionAmount)};
    for (int i = 0; i < 4; ++i)
        if (auto* bar = elementAs<gui_elements::ScrollBarGuiElement>(kLandWaterBars[i])) {
            // The range is set before this bar gets the listener, so setting it here cannot send a
            // clamped position back into the water through the new registration.
            bar->setScrollRange(uint32_t(std::clamp(positions[i], 0, kLandWaterSteps)), 1, kLandWaterSteps);
            bar->ScrollTarget::addListener(static_cast<gui_elements::ScrollListener*>(this));
        }
    for (int c = 0; c < 3; ++c) {
        // Stored channels run from 0 to 1 and are shown as whole numbers cut towards zero: 0.5
        // shows as 127. apply() divides by 255 again.
        setCaption(kLandWaterDeep[c], std::to_wstring(int(water.DeepColor[size_t(c)] * 255.0f)));
        setCaption(kLandWaterShallow[c], std::to_wstring(int(water.ShallowColor[size_t(c)] * 255.0f)));
    }
    setCaption(kLandWaterTransparency, std::to_wstring(land->transparency()));
    setCaption(kLandWaterDeepTransparency, std::to_wstring(land->deepTransparency()));
    if (auto* combo = elementAs<gui_elements::CComboBoxGuiElement>(kLandWaterCubemap)) {
        combo->clear();
        for (const auto& entry : water.cubemaps()) combo->addItem(plat::utf8ToWide(entry.name));
        // The water's index is used as a row number, so the combo must keep the order of
        // cubemaps(); an index past the end selects nothing.
        if (water.cubemapIndex() < combo->getItemCount()) combo->selectItem(water.cubemapIndex());
    }
}

CEditorWaterListener::~CEditorWaterListener() = default;

void CEditorWaterListener::actionPerformed(ActionEvent* event)
{
    // Compares the whole command, not just its beginning as the other two panels do.
    if (!usable(event) || event->command != kLandWaterApply) return;
    event->consumed = true;
    apply(readFields());
}

// Collects the raw texts without checking them; parsing and limits are left to apply(), so values
// handed to it by another caller are held to the same ranges.
CEditorWaterListener::Fields CEditorWaterListener::readFields() const
{
    Fields f;
    for (int c = 0; c < 3; ++c) {
        f.deep[c] = captionOf(kLandWaterDeep[c]);
        f.shallow[c] = captionOf(kLandWaterShallow[c]);
    }
    f.transparency = captionOf(kLandWaterTransparency);
    f.deepTransparency = captionOf(kLandWaterDeepTransparency);
    if (auto* combo = elementAs<gui_elements::CComboBoxGuiElement>(kLandWaterCubemap)) f.cubemap = combo->getSelectedIndex();
    return f;
}

void CEditorWaterListener::apply(const Fields& f)
{
    CLandscape* land = editor.getLandscape();
    if (!land) return;
    CLandWater& water = land->water();
    for (int c = 0; c < 3; ++c) {
        // Colour channels and transparencies are held to what they can be: never negative, never past their top.
        water.DeepColor[size_t(c)] = std::clamp(floatOf(f.deep[c]), 0.0f, 255.0f) / 255.0f;
        // Typed 300 becomes 1.0 and -5 becomes 0.0. An empty text, as from a missing field, also
        // sets the channel to 0.
        water.ShallowColor[size_t(c)] = std::clamp(floatOf(f.shallow[c]), 0.0f, 255.0f) / 255.0f;
    }
    // The fields offer no alpha, so both colours are made fully opaque in their fourth component.
    water.DeepColor[3] = water.ShallowColor[3] = 1.0f;
    land->SetTransparency(std::clamp(intOf(f.transparency), 0, 255), false);
    // The deep value has a lower ceiling than the first: a typed 80 is stored as 50 here, but
    // would pass unchanged as the plain transparency.
    land->SetDeepTransparency(std::clamp(intOf(f.deepTransparency), 0, 50), true);
    // A negative index stands for no selection and keeps the present cubemap.
    if (f.cubemap >= 0) water.SelectCubemap(f.cubemap);
}

// Writes a bar's new position straight into the water, without waiting for Apply. The event's
// source tells which of the four bars moved.
void CEditorWaterListener::scrollChanged(ScrollEvent& event)
{
    CLandscape* land = editor.getLandscape();
    if (!land) return;
    CLandWater& water = land->water();
    const float p = float(event.scrollPosition);
    // Only a bar of the panel moves a value: an event of no element (or of a missing bar) moves none.
    auto from = [&](int bar) {
        gui_elements::GuiElement* e = element(kLandWaterBars[bar]);
        // The cast makes both sides pointers to the same base, so that one object is compared by
        // one address.
        return e && event.source == static_cast<gui_elements::EventTarget*>(e);
    };
    // Each bar has its own scale: position 50 gives a bias of 0.5, a multiplier of 6.25 or an
    // amount of 1.0. The constructor's starting positions must use the inverse scales, or a bar
    // would jump when first moved.
    if (from(0)) water.FresnelBias = p * 0.01f;
    else if (from(1)) water.HdrMultiplier = p * 0.125f;
    else if (from(2)) water.WaterAmount = p * 0.02f;
    else if (from(3)) water.ReflectionAmount = p * 0.02f;
}
