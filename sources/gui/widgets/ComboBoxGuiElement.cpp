/** @file ComboBoxGuiElement.cpp Parts, layout, opening and closing of combo boxes, and the events they pass on. */
#include "gui/widgets/ComboBoxGuiElement.h"

#include <algorithm>
#include <cmath>

#include "gui/GuiManager.h"
#include "gui/widgets/ListBoxGuiElement.h"

namespace gui_elements {

// Builds a drop-down from three parts made from templates: an expand button, a text field and a
// list that stays hidden until opened. Setting a template name drops the old part, creates the new
// one, hooks this box to its events and lays everything out again. A mouse press on a part opens
// or closes the list; a choice in the list comes back through actionPerformed, which updates the
// text, closes the list and passes the event to the box's own action listeners. m_listPart and
// m_list point to the same object, the second as a list box, so they must be cleared together.
CComboBoxGuiElement::CComboBoxGuiElement(const std::string& name) : CContainerHelper<BorderPanelGuiElement>(name)
{
    setTypeName(TypeName);
    if (createParamTable("CComboBoxGuiElement")) addBaseParameters();
    // The parts are picked by the mouse themselves.
    setChildrenProcessEvents(true);
}

void CComboBoxGuiElement::addBaseParameters()
{
    BorderPanelGuiElement::addBaseParameters();
    ParamTable* t = getParamTable();
    using P = CComboBoxGuiElement;
    // Static, since addParameter takes the addresses of these accessors and the table outlives
    // this call.
    static const CCmdString<P> button(&P::getExpandButton, &P::setExpandButton);
    static const CCmdString<P> text(&P::getTextField, &P::setTextField);
    static const CCmdString<P> list(&P::getListField, &P::setListField);
    static const CCmdFloat<P> buttonWidth(&P::getExpandButtonWidth, &P::setExpandButtonWidth);
    static const CCmdFloat<P> height(&P::getHeightValue, &P::setRowHeight);
    static const CCmdFloat<P> rows(&P::getVisibleRowsValue, &P::setVisibleRowsValue);
    addParameter(t, {"expand_button", "The template name of the button to be used to show combo's list.", PT_STRING},
                 &button);
    addParameter(t, {"text_field", "The template name of the text area of the combobox.", PT_STRING}, &text);
    addParameter(t, {"list_field", "The template name of the list area of the combobox.", PT_STRING}, &list);
    addParameter(t, {"expand_button_width", "The width of the expand button.", PT_REAL}, &buttonWidth);
    // Replaces the element's "height": one entry, so a template's height is copied once.
    t->infos.erase(std::remove_if(t->infos.begin(), t->infos.end(), [](const ParamInfo& i) { return i.name == "height"; }),
                   t->infos.end());
    addParameter(t, {"height", "The height of the element. We need to override this command", PT_REAL}, &height);
    addParameter(t, {"list_field_height", "The list field height of the element.", PT_REAL}, &rows);
}

void CComboBoxGuiElement::targetDestroyed(EventTarget* target)
{
    // Clears the slot of a part that is destroyed from elsewhere, so that later layouts and
    // updates skip it instead of using a dangling pointer.
    for (GuiElement** part : {&m_button, &m_textField, &m_listPart})
        if (*part && static_cast<EventTarget*>(*part) == target) *part = nullptr;
    if (!m_listPart) m_list = nullptr;
}

// Takes the slot by reference and leaves it null, so callers can refill it or call again without
// harm. Both listener roles are removed whichever of them the part was given.
void CComboBoxGuiElement::dropPart(GuiElement*& part)
{
    if (!part) return;
    part->removeListener(static_cast<MouseListener*>(this));
    part->removeListener(static_cast<ActionListener*>(this));
    if (GuiManager* registry = GuiManager::instance()) registry->detachAndDestroyChild(part, this);
    part = nullptr;
}

void CComboBoxGuiElement::destroyChildren()
{
    // The parts are dropped before the container destroys its children, while the slots still
    // point to live elements and the listeners can be taken off.
    dropPart(m_button);
    dropPart(m_textField);
    dropPart(m_listPart);
    m_list = nullptr;
    GuiContainer::destroyChildren();
}

// --- parts

void CComboBoxGuiElement::remakePart(GuiElement*& slot, const std::string& templateName, const char* shortName,
                                     bool hearActions)
{
    // A template box keeps just the name stored by the setter and builds no part.
    if (isTemplate()) return;
    dropPart(slot);
    if (GuiManager* registry = GuiManager::instance())
        slot = registry->createChildElement(this, templateName, std::string(), shortName, this);
    if (slot) {
        slot->setCloneable(false);
        slot->addListener(static_cast<MouseListener*>(this));
        if (hearActions) slot->addListener(static_cast<ActionListener*>(this));
    }
    relayout();
}

void CComboBoxGuiElement::setExpandButton(const std::string& templateName)
{
    m_buttonTemplate = templateName;
    remakePart(m_button, templateName, "expandButton", false);
}

void CComboBoxGuiElement::setTextField(const std::string& templateName)
{
    m_textTemplate = templateName;
    remakePart(m_textField, templateName, "textField", true);
}

void CComboBoxGuiElement::setListField(const std::string& value)
{
    // The value is a template name, optionally followed by one blank and the items. "ListTpl a b"
    // gives the template "ListTpl" and the rest "a b"; without a blank the whole value is the name
    // and no items are set.
    const size_t cut = value.find_first_of(" \t\n");
    m_listTemplate = value.substr(0, cut);
    const std::string rest = cut == std::string::npos ? std::string() : value.substr(cut + 1);
    if (isTemplate()) return;
    dropPart(m_listPart);
    // m_list is an alias of the part just dropped and would dangle if creation below fails.
    m_list = nullptr;
    if (GuiManager* registry = GuiManager::instance())
        m_listPart = registry->createChildElement(this, m_listTemplate, std::string(), "listField", this);
    if (m_listPart) {
        m_listPart->setCloneable(false);
        m_listPart->hide();
        m_listPart->addListener(static_cast<ActionListener*>(this));
        // Null when the template makes some other kind of element; the part is then kept and laid
        // out, but the item methods act as if there were no list.
        m_list = dynamic_cast<CListBoxGuiElement*>(m_listPart);
    }
    if (m_list) {
        m_list->setHoverHighlight("true");
        m_list->setMultipleSelection(false);
        if (!rest.empty()) {
            m_list->setParameter("item_list", rest);
            m_list->selectItem(0);
            // The first caption reaches the text field only if that part already exists.
            updateText();
        }
    }
    relayout();
}

void CComboBoxGuiElement::setExpandButtonWidth(float width)
{
    m_buttonWidth = width;
    relayout();
}

void CComboBoxGuiElement::setRowHeight(float height)
{
    // The earlier value is restored rather than false, so a call made during a layout does not end
    // the outer layout's guard.
    const bool was = m_inLayout;
    m_inLayout = true;
    setHeight(height);
    m_inLayout = was;
    m_rowHeight = height;
}

void CComboBoxGuiElement::setVisibleRowsValue(float rows)
{
    // A script's count beyond any screen keeps the nearest sane one.
    if (!(rows == rows)) rows = 0;
    // Clamping comes before the cast because converting an out-of-range float to int is undefined.
    // The fraction is cut off: 7.9 becomes 7.
    m_visibleRows = int(std::clamp(std::trunc(rows), -1.0e6f, 1.0e6f));
    relayout();
}

// --- layout

void CComboBoxGuiElement::layoutChildren()
{
    // Rows shown are the smaller of the wanted count and the item count, and not below zero.
    // Example: 8 wanted, 3 items and a row height of 20 give an open list 60 high, starting at y
    // 20, right under the box's own row.
    int n = m_visibleRows;
    const int count = m_list ? m_list->getItemCount() : 0;
    if (count < n) n = count;
    if (n < 0) n = 0;
    const float W = getWidth(), bw = m_buttonWidth, rh = m_rowHeight;
    if (m_listPart && m_listPart->isVisible()) {
        m_listPart->setPosition(0, rh);
        m_listPart->setDimensions(W, float(n) * rh);
    } else {
        if (m_listPart) {
            m_listPart->setDimensions(W, float(n) * rh);
            m_listPart->setDimensions(W, rh);
        }
        // The comparison avoids setting a height the box already has, which could otherwise set
        // off needless layout work.
        if (getHeight() != rh) setHeight(rh);
    }
    if (m_button) {
        m_button->setDimensions(bw, rh);
        // The button sits at the right edge and the text field takes what is left: width 200 and
        // button width 20 put the button at x 180 beside a field 180 wide.
        m_button->setPosition(W - bw, 0);
    }
    if (m_textField) {
        m_textField->setDimensions(W - bw, rh);
        m_textField->setPosition(0, 0);
    }
}

// --- items

int CComboBoxGuiElement::getSelectedIndex() const { return m_list ? m_list->getSelectedIndex() : -1; }

void CComboBoxGuiElement::selectItem(int index)
{
    if (!m_list) return;
    m_list->selectItem(index);
    updateText();
}

std::wstring CComboBoxGuiElement::getItemCaption(int index) const
{
    return m_list ? m_list->getItemCaption(index) : std::wstring();
}

std::wstring CComboBoxGuiElement::getSelectedCaption() const { return getItemCaption(getSelectedIndex()); }

int CComboBoxGuiElement::addItem(const std::wstring& caption)
{
    // Returns -1 when there is no list box to add to.
    return m_list ? m_list->addItem(caption, -1, std::wstring()) : -1;
}

void CComboBoxGuiElement::clear()
{
    if (m_list) m_list->clear();
}

int CComboBoxGuiElement::getItemCount() const { return m_list ? m_list->getItemCount() : 0; }

void CComboBoxGuiElement::updateText()
{
    // Without a list box the field is emptied rather than left with an old caption.
    if (m_textField) m_textField->setCaption(m_list ? m_list->getSelectedCaption() : std::wstring());
}

// --- opening and closing

bool CComboBoxGuiElement::isListShown() const { return m_listPart && m_listPart->hasFlag(GEF_VISIBLE); }

void CComboBoxGuiElement::showList(bool open)
{
    // A request to open an empty list goes to the other branch and hides it, so no zero-height
    // list is left marked as shown.
    if (open && m_list && m_list->getItemCount() > 0) {
        const int k = m_list->getTopIndex();
        // When the top index equals the last index, the item before it is brought into view as
        // well: with both at 4, item 3 is made visible.
        if (k == m_list->getLastIndex() && k > 0) m_list->ensureItemVisible(k - 1);
        m_list->show();
        // Raised to the front of its siblings (the first child is drawn on top and picked first), the
        // combo box's open list lies over the elements below it instead of under them. Its dialog
        // stays where it is among the overlay's roots: raised there, it would go under a backdrop
        // root of the same overlay (a dimmed screen) and no click would reach it any more.
        if (GuiContainer* parent = m_parent) parent->raiseChildWithinRoot(this);
    } else if (m_listPart) {
        m_listPart->hide();
    }
    if (m_list) m_list->refreshSelectionLook();
    // Must follow show or hide, because layoutChildren picks its branch by the list's visibility.
    relayout();
}

void CComboBoxGuiElement::closeList()
{
    if (m_listPart) m_listPart->hide();
    if (m_list) m_list->refreshSelectionLook();
    relayout();
}

void CComboBoxGuiElement::mousePressed(MouseEvent& event)
{
    if (!isEnabled() || event.button != 0) return;
    auto* source = dynamic_cast<GuiElement*>(event.source);
    // Accepts presses whose source name begins with the box's own name, which covers the box
    // itself as well as its parts.
    if (!source || source->getName().compare(0, getName().size(), getName()) != 0) return;
    if (m_list) showList(!isListShown());
}

void CComboBoxGuiElement::actionPerformed(ActionEvent* event)
{
    // The list's layout notice carries no event; the text field's own actions are not choices.
    if (!event || !m_listPart || event->source != static_cast<EventTarget*>(m_listPart)) return;
    // The text is updated and the list closed before the event is passed on, so a listener already
    // finds the new caption and a closed list.
    updateText();
    closeList();
    // Other actions of the list still update the text and close it, but are not passed on.
    if (event->id != GE_ACTION_PERFORMED) return;
    // The event goes on unchanged, so its source is the list part and not the combo box.
    if (auto* chain = dynamic_cast<ActionListener*>(m_actionListeners.head())) chain->actionPerformed(event);
}

void CComboBoxGuiElement::keyFocusChanged(bool lost)
{
    if (lost && isListShown()) closeList();
}

void CComboBoxGuiElement::processEvent(GuiEvent& event)
{
    const bool mouse = event.id >= GE_MOUSE_CLICKED && event.id <= GE_MOUSE_DRAGGED && event.id != GE_MOUSE_WHEEL;
    // The copy keeps the loop valid when a handler changes the child order, as showList does when
    // it raises an element.
    if (mouse) {
        // The open list lies outside the combo box's own row: its events arrive here.
        const std::vector<GuiElement*> children = getChildren();
        for (GuiElement* child : children) {
            // The loop does not stop at a consumed event: each child under the pointer gets it.
            if (!child->contains(event.position[0], event.position[1])) continue;
            child->processEvent(event);
        }
    }
    // Calls the element's handler directly, past the container's, since the children have had
    // mouse events above. The wheel and non-mouse events come straight here.
    if (!event.consumed) GuiElement::processEvent(event);
}

}  // namespace gui_elements
