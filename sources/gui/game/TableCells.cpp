/*
 * Builds table cells by copying a GUI template and then arranging the text area and picture found
 * inside the copy. The base class creates, names and finally destroys the cell's element; the
 * derived cells look up their parts by name once that element exists and place them in pixels
 * relative to it. Positions and sizes come from the caller, and the text and combined cells derive
 * the layout of their parts from them. Missing elements are tolerated throughout: calls on them do
 * nothing.
 */
#include "gui/game/TableCells.h"

#include "gui/GuiContainer.h"
#include "gui/GuiManager.h"
#include "gui/widgets/TextAreaGuiElement.h"

using gui_elements::GuiElement;
using gui_elements::TextAreaGuiElement;

namespace {

// Text starts this many pixels in from the cell's left edge (and after a picture).
constexpr float kCellInset = 7;

// One counter serves all cells and templates and does not go back when a cell dies, so a new cell
// does not clash with an older one: a template "Row" may give Row0, then Row1.
unsigned nextCellNumber()
{
    static unsigned counter = 0;
    return counter++;
}

// Expects a non-null part. Being transparent to events, the part does not intercept clicks meant
// for what lies beneath it.
void makeCellPartPlain(GuiElement* part)
{
    part->setMetricsMode(gui_elements::GMM_PIXELS);
    part->setFlag(gui_elements::GEF_EVENT_TRANSPARENT, true);
}

}  // namespace

CBaseCell::CBaseCell(gui_elements::GuiContainer* parent, const std::string& templateName,
                     const std::string& selectedMaterial, const std::string& normalMaterial)
    : m_selectedMaterial(selectedMaterial), m_normalMaterial(normalMaterial)
{
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    if (!registry) return;
    const std::string name = templateName + std::to_string(nextCellNumber());
    GuiElement* element = registry->createElementFromTemplate(templateName, "BorderPanel", name, false);
    if (!element) {
        gui_elements::reportMissingElement("CBaseCell::CBaseCell", templateName);
        return;
    }
    m_element.reset(element);
    // Pixel metrics first, so the numbers below are pixels from the start.
    element->setMetricsMode(gui_elements::GMM_PIXELS);
    // Placeholder size and position, in effect until the owner calls setSize() and setPosition().
    element->setDimensions(100, 25);
    element->setPosition(100, 100);
    if (parent) parent->addChild(element);
    element->show();
    element->setFlag(gui_elements::GEF_EVENT_TRANSPARENT, true);
}

// Derived destructors run before this one, so the inner parts are destroyed while the cell element
// still exists. A reference whose element is already gone yields null and is skipped.
CBaseCell::~CBaseCell() { destroyCellPart(m_element.get()); }

void CBaseCell::destroyCellPart(GuiElement* part)
{
    if (!part) return;
    if (gui_elements::GuiManager* registry = gui_elements::GuiManager::instance()) registry->destroyElement(part);
}

void CBaseCell::setPosition(float x, float y)
{
    if (m_element) m_element->setPosition(x, y);
}

void CBaseCell::setSize(float w, float h)
{
    if (m_element) m_element->setDimensions(w, h);
}

void CBaseCell::show()
{
    if (m_element) m_element->show();
}

void CBaseCell::hide()
{
    if (m_element) m_element->hide();
}

void CBaseCell::setSelected(bool selected)
{
    // Selection is shown purely by swapping the material; the cell does not store the flag.
    if (m_element) m_element->setMaterialName(selected ? m_selectedMaterial : m_normalMaterial);
}

void CBaseCell::setToolTip(const std::wstring& text)
{
    if (m_element) m_element->setToolTip(text);
}

// --- text cell

CTextCell::CTextCell(gui_elements::GuiContainer* parent, const std::string& templateName,
                     const std::string& selectedMaterial, const std::string& normalMaterial,
                     const std::string& textPartName)
    : CBaseCell(parent, templateName, selectedMaterial, normalMaterial)
{
    // Without the cell element there is no template copy to search, so the part stays null and
    // later calls skip it.
    if (!m_element) return;
    m_text.reset(findPart<TextAreaGuiElement>(textPartName));
    if (!m_text) return;
    makeCellPartPlain(m_text.get());
    m_text->setPosition(0, 0);
    m_text->setWordWrap(true);  // sets the layout pending and lays the text out
}

CTextCell::~CTextCell() { destroyCellPart(m_text.get()); }

void CTextCell::setPosition(float x, float y)
{
    CBaseCell::setPosition(x, y);
    // The text is placed relative to the cell, so its offset stays the same wherever the cell
    // goes.
    if (m_text) m_text->setPosition(kCellInset, 0);
}

void CTextCell::setSize(float w, float h)
{
    CBaseCell::setSize(w, h);
    // The inset is taken off the width so that the text ends at the cell's right edge: a 200 pixel
    // cell gives 193 pixels of text.
    if (m_text) m_text->setDimensions(w - kCellInset, h);
}

void CTextCell::setText(const std::wstring& text)
{
    if (m_text) m_text->setCaption(text);
}

// --- picture cell

CPicCell::CPicCell(gui_elements::GuiContainer* parent, const std::string& templateName,
                   const std::string& selectedMaterial, const std::string& normalMaterial,
                   const std::string& pictureName)
    : CBaseCell(parent, templateName, selectedMaterial, normalMaterial)
{
    if (!m_element) return;
    m_picture.reset(findPart<GuiElement>(pictureName));
    if (m_picture) makeCellPartPlain(m_picture.get());
}

CPicCell::~CPicCell() { destroyCellPart(m_picture.get()); }

// Each axis is decided on its own: a 40 × 32 picture in a 100 × 25 cell gets x = 30 and y = 0.
void CPicCell::centredPlace(float W, float H, float w, float h, float& x, float& y)
{
    x = w < W ? (W - w) / 2 : 0;
    y = h < H ? (H - h) / 2 : 0;
}

void CPicCell::setPicture(const std::string& material, float w, float h)
{
    if (!m_picture) return;
    m_picture->setMaterialName(material);
    m_picture->setDimensions(w, h);
    // Centring reads the picture's size back from the element, so it has to follow
    // setDimensions().
    centrePicture();
}

// This class does not override setSize(), so after resizing the cell this must be called to centre
// the picture again.
void CPicCell::centrePicture()
{
    if (!m_element || !m_picture) return;
    float x = 0, y = 0;
    centredPlace(m_element->getWidth(), m_element->getHeight(), m_picture->getWidth(), m_picture->getHeight(), x, y);
    m_picture->setPosition(x, y);
}

// --- picture and text cell

CPicTextCell::CPicTextCell(gui_elements::GuiContainer* parent, const std::string& templateName,
                           const std::string& selectedMaterial, const std::string& normalMaterial,
                           const std::string& pictureName, const std::string& textPartName)
    : CBaseCell(parent, templateName, selectedMaterial, normalMaterial)
{
    if (!m_element) return;
    m_picture.reset(findPart<GuiElement>(pictureName));
    m_text.reset(findPart<TextAreaGuiElement>(textPartName));
    if (m_picture) makeCellPartPlain(m_picture.get());
    if (m_text) {
        makeCellPartPlain(m_text.get());
        m_text->setPosition(0, 0);
    }
}

CPicTextCell::~CPicTextCell()
{
    destroyCellPart(m_text.get());
    destroyCellPart(m_picture.get());
}

// For a 200 × 32 cell and a 24 × 20 picture, the picture goes to (7, 6), and the text starts at 24
// + 14 = 38 and is 162 wide, ending at the cell's right edge. The text takes the full cell height.
CPicTextCell::Layout CPicTextCell::layoutFor(float W, float H, float w, float h)
{
    Layout l;
    l.pictureX = kCellInset;
    l.pictureY = h < H ? (H - h) / 2 : 0;
    l.textX = w + 2 * kCellInset;
    l.textY = 0;
    l.textWidth = W - w - 2 * kCellInset;
    l.textHeight = H;
    return l;
}

void CPicTextCell::setSize(float w, float h)
{
    CBaseCell::setSize(w, h);
    // Runs after the base has applied the new size, because layout() reads the size from the
    // element.
    layout();
}

void CPicTextCell::setText(const std::wstring& text)
{
    if (m_text) m_text->setCaption(text);
}

void CPicTextCell::setPicture(const std::string& material, float w, float h)
{
    if (!m_picture) return;
    m_picture->setMaterialName(material);
    m_picture->setDimensions(w, h);
    // A picture of another width moves the text's start and changes its width, so both are placed
    // again.
    layout();
}

void CPicTextCell::layout()
{
    if (!m_element || !m_picture) return;
    const Layout l = layoutFor(m_element->getWidth(), m_element->getHeight(), m_picture->getWidth(), m_picture->getHeight());
    m_picture->setPosition(l.pictureX, l.pictureY);
    if (m_text) {
        m_text->setPosition(l.textX, l.textY);
        m_text->setDimensions(l.textWidth, l.textHeight);
    }
}
