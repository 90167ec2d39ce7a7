/** @file TextBoxGuiElement.h The one-line text input: a border panel editing the text of its text area from keys. */
#pragma once

#include <string>

#include "gui/widgets/BorderPanelGuiElement.h"

namespace gui_elements {

class TextAreaGuiElement;

/**
 * A border panel that owns a text area ("<name>/textArea") holding the text and its caret,
 * and edits that text from the key events it gets while it has the key focus: typed
 * characters are inserted at the caret, Backspace and Delete remove the character before
 * or under it, Home, End and the arrows move it, Control+V and Shift+Insert paste the
 * clipboard's word characters, Control+Delete empties the box. Return, when the key is let
 * go, sends an action event named after the box. The caret shows while the box has the focus.
 * A text offered to be typed over (selectAll) is marked selected: the first character typed or
 * pasted replaces it, Backspace or Delete removes it, Home, End, the arrows or a click keep it
 * and put the caret at its start or end.
 *
 * Owns: the text area part. Without one (no "text_area" yet) keys do nothing.
 */
class TextBoxGuiElement : public BorderPanelGuiElement, public KeyTarget {
public:
    static inline const std::string TypeName = "TextBox";
    /// Where paste reads UTF-8 text from; the platform clipboard unless a test replaces it.
    using ClipboardReader = std::string (*)();

    explicit TextBoxGuiElement(const std::string& name);

    void updatePositionGeometry() override;
    void addBaseParameters() override;
    void destroyChildren() override;
    void setCaption(const std::wstring& text) override;
    std::wstring getCaption() const override;
    void processEvent(GuiEvent& event) override;
    bool acceptsKeyFocus() const override { return true; }
    void keyFocusChanged(bool lost) override;
    using BorderPanelGuiElement::addListener;
    using BorderPanelGuiElement::removeListener;
    using KeyTarget::addListener;
    using KeyTarget::removeListener;
    void forgetListener(EventListener* listener) override;

    void setTextArea(const std::string& templateName, const std::string& initialText);
    void insertChar(wchar_t c);
    void backspace();
    void deleteAtCaret();
    void moveCaret(bool right);
    void paste();
    /// Marks the whole text selected, to be typed over; an empty text has nothing to select.
    void selectAll();
    bool isAllSelected() const { return m_allSelected; }

    TextAreaGuiElement* getTextArea() const { return m_textArea; }
    int getCaretIndex() const;
    static void setClipboardReader(ClipboardReader reader);
    static ClipboardReader getClipboardReader();

    // Parameter texts.
    std::string getTextAreaParam() const { return m_textAreaTemplate; }
    void setTextAreaParam(const std::string& value);
    std::string getLiningType() const { return m_liningType == 1 ? "multi" : "single"; }
    void setLiningType(const std::string&) {}
    int getMaxSymbols() const { return m_maxSymbols; }
    std::string getMaxSymbolsText() const;
    void setMaxSymbolsText(const std::string& text);
    bool getOnlyDigits() const { return m_onlyDigits; }
    void setOnlyDigits(bool on) { m_onlyDigits = on; }

private:
    void placeTextArea();
    void setCaret(int index);
    /// Ends the selection; true when there was one.
    bool dropSelection();
    /// The selected text removed, the caret at the start; false (nothing done) when none was selected.
    bool removeSelection();
    /// The text cut to the symbol limit.
    std::wstring limited(const std::wstring& text) const;

    TextAreaGuiElement* m_textArea = nullptr;
    std::string m_textAreaTemplate;
    int m_liningType = 0;  ///< 0 single line, 1 multi line
    int m_maxSymbols = -1;
    bool m_onlyDigits = false;
    bool m_allSelected = false;
};

}  // namespace gui_elements
