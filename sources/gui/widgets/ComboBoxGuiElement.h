/** @file ComboBoxGuiElement.h The combo box: a one-row text field and expand button over a drop-down list box. */
#pragma once

#include <string>

#include "gui/widgets/BorderPanelGuiElement.h"

namespace gui_elements {

class CListBoxGuiElement;

/**
 * A one-row text field with an expand button; a left press on either opens a list box
 * below the row, choosing an item puts its caption into the field, closes the list and
 * passes the list's events on to the combo box's own action listeners (a choice while
 * another item was selected passes two: the old item's deselection, then the choice).
 * Losing the key focus closes the list as well.
 *
 * The combo box stays one row high; the open list lies below it, and mouse events over
 * it reach it through the combo box.
 *
 * Owns: its three parts, made from templates named by parameters (a template combo box
 * keeps only the names).
 */
class CComboBoxGuiElement : public CContainerHelper<BorderPanelGuiElement>, public ActionListener, public MouseListener {
public:
    static inline const std::string TypeName = "ComboBox";
    using Factory = ElementFactory<CComboBoxGuiElement>;

    explicit CComboBoxGuiElement(const std::string& name);

    using GuiElement::addListener;
    using GuiElement::removeListener;

    void addBaseParameters() override;
    void destroyChildren() override;
    const std::string& getTypeName() const override { return TypeName; }
    void layoutChildren() override;
    void processEvent(GuiEvent& event) override;
    void keyFocusChanged(bool lost) override;
    void targetDestroyed(EventTarget* target) override;

    void actionPerformed(ActionEvent* event) override;
    void mousePressed(MouseEvent& event) override;
    void mouseClicked(MouseEvent&) override {}
    void mouseEntered(MouseEvent&) override {}
    void mouseExited(MouseEvent&) override {}
    void mouseReleased(MouseEvent&) override {}

    void setExpandButton(const std::string& templateName);
    void setTextField(const std::string& templateName);
    /// A template name, optionally followed by the list's items separated by blanks.
    void setListField(const std::string& value);
    std::string getExpandButton() const { return m_buttonTemplate; }
    std::string getTextField() const { return m_textTemplate; }
    std::string getListField() const { return m_listTemplate; }
    float getExpandButtonWidth() const { return m_buttonWidth; }
    void setExpandButtonWidth(float width);
    /// The element's height and the height of one row; no layout.
    void setRowHeight(float height);
    float getRowHeight() const { return m_rowHeight; }
    float getHeightValue() const { return getHeight(); }
    float getVisibleRowsValue() const { return float(m_visibleRows); }
    void setVisibleRowsValue(float rows);
    int getVisibleRows() const { return m_visibleRows; }

    int getSelectedIndex() const;
    void selectItem(int index);
    std::wstring getItemCaption(int index) const;
    std::wstring getSelectedCaption() const;
    int addItem(const std::wstring& caption);
    void clear();
    int getItemCount() const;
    /// The field shows the list's selected caption (empty when none).
    void updateText();
    void showList(bool open);
    bool isListShown() const;

    GuiElement* getExpandButtonElement() const { return m_button; }
    GuiElement* getTextFieldElement() const { return m_textField; }
    CListBoxGuiElement* getList() const { return m_list; }

private:
    void dropPart(GuiElement*& part);
    /// The button or the text field made again from a template (nothing in a template combo box).
    void remakePart(GuiElement*& slot, const std::string& templateName, const char* shortName, bool hearActions);
    /// Closes the list after a choice or a loss of focus.
    void closeList();

    std::string m_buttonTemplate, m_textTemplate, m_listTemplate;
    GuiElement* m_button = nullptr;
    GuiElement* m_textField = nullptr;
    GuiElement* m_listPart = nullptr;        ///< the part made from the list template
    CListBoxGuiElement* m_list = nullptr;    ///< the same part when it is a list box
    float m_buttonWidth = 0;
    float m_rowHeight = 0;
    int m_visibleRows = 5;
};

}  // namespace gui_elements
