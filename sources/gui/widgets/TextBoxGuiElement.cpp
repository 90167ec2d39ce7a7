/** @file TextBoxGuiElement.cpp Key editing, caret, paste and focus of text boxes. */
#include "gui/widgets/TextBoxGuiElement.h"

#include "core/text/StringUtils.h"
#include "gui/GuiStartup.h"
#include "gui/widgets/TextAreaGuiElement.h"
#include "gui/widgets/WidgetParts.h"
#include "platform/Clipboard.h"
#include "platform/Text.h"

namespace gui_elements {

namespace {

// Key codes the box answers (keyboard scan codes).
enum TextBoxKey : int32_t {
    TBK_BACKSPACE = 14,
    TBK_RETURN = 28,
    // The one letter listed: Ctrl+V has to be told by its key, while other letters come in through
    // the event's character.
    TBK_V = 47,
    TBK_HOME = 199,
    TBK_LEFT = 203,
    TBK_RIGHT = 205,
    TBK_END = 207,
    TBK_INSERT = 210,
    TBK_DELETE = 211,
};

// One reader shared by all text boxes. It is handed out by reference so that setClipboardReader
// can replace it in place, and it starts as the platform's clipboard.
TextBoxGuiElement::ClipboardReader& clipboardReaderSlot()
{
    static TextBoxGuiElement::ClipboardReader reader = &plat::getClipboardText;
    return reader;
}

// Only the low 16 bits count, and the values 0 and 0xFFFF there mean that the key has no
// character. For example 0x10041 gives 0x41, an 'A', while 0x10000 gives 0 and is no character.
bool carriesCharacter(const KeyEvent& key)
{
    const int32_t c = key.character & 0xFFFF;
    return c != 0 && c != 0xFFFF;
}

}  // namespace

TextBoxGuiElement::TextBoxGuiElement(const std::string& name) : BorderPanelGuiElement(name)
{
    setTypeName(TypeName);
    m_transparent = false;
    // The box, not its text area, is what the cursor finds.
    setChildrenProcessEvents(false);
    // Called from a constructor, this runs the version of this class even for a derived object; a
    // derived class has to add its own parameters itself.
    if (createParamTable("TextBoxGuiElement")) addBaseParameters();
}

void TextBoxGuiElement::setClipboardReader(ClipboardReader reader)
{
    // Null brings the platform's clipboard back, so the slot is never empty and paste can call it
    // unchecked.
    clipboardReaderSlot() = reader ? reader : &plat::getClipboardText;
}

TextBoxGuiElement::ClipboardReader TextBoxGuiElement::getClipboardReader() { return clipboardReaderSlot(); }

void TextBoxGuiElement::addBaseParameters()
{
    BorderPanelGuiElement::addBaseParameters();
    ParamTable* t = getParamTable();
    using X = TextBoxGuiElement;
    // The commands are static because their addresses are handed to addParameter and must outlive
    // this call.
    static const CCmdString<X> CmdTextArea(&X::getTextAreaParam, &X::setTextAreaParam);
    static const CCmdString<X> CmdLiningType(&X::getLiningType, &X::setLiningType);
    static const CCmdString<X> CmdMaxSymbols(&X::getMaxSymbolsText, &X::setMaxSymbolsText);
    static const CCmdBool<X> CmdOnlyDigits(&X::getOnlyDigits, &X::setOnlyDigits);
    addParameter(t, {"text_area", "The template name of the textArea to be used for the text.", PT_STRING}, &CmdTextArea);
    addParameter(t,
                 {"type",
                  "The type of the textbox. The textbox can be multistring or singlestring. (multi and single "
                  "accordingly)",
                  PT_STRING},
                 &CmdLiningType);
    addParameter(t, {"max_symbols", "set max symbols in box", PT_INT}, &CmdMaxSymbols);
    addParameter(t, {"only_digits", "set only digits in box", PT_BOOL}, &CmdOnlyDigits);
}

void TextBoxGuiElement::forgetListener(EventListener* listener)
{
    BorderPanelGuiElement::forgetListener(listener);
    // Key listeners are kept in a list of their own; a listener left in it would still be called
    // after it is gone.
    m_keyListeners.remove(this, listener);
}

void TextBoxGuiElement::destroyChildren()
{
    // The text area goes first and its pointer is cleared, so nothing called later through this
    // box reaches a destroyed element.
    if (m_textArea) destroySubElement(this, m_textArea, this);
    m_textArea = nullptr;
    BorderPanelGuiElement::destroyChildren();
}

void TextBoxGuiElement::updatePositionGeometry()
{
    BorderPanelGuiElement::updatePositionGeometry();
    placeTextArea();
}

void TextBoxGuiElement::placeTextArea()
{
    // Centres the area with half a blank free on either side: at width 200 and a blank of 8 it
    // starts at 4 and is 192 wide.
    if (!m_textArea) return;
    const float space = m_textArea->getSpaceWidth();
    m_textArea->setPosition(space / 2, 0);
    m_textArea->setDimensions(getWidth() - space, getHeight());
}

std::wstring TextBoxGuiElement::limited(const std::wstring& text) const
{
    // A limit below 1 means no limit. With a limit of 4, "abcdef" becomes "abcd".
    if (m_maxSymbols < 1 || int(text.size()) <= m_maxSymbols) return text;
    return text.substr(0, size_t(m_maxSymbols));
}

void TextBoxGuiElement::setCaption(const std::wstring& text)
{
    dropSelection();
    // Kept even without a text area, so getCaption has something to answer. Typing changes only
    // the area's caption, not this copy, which is why getCaption asks the area first.
    m_caption = limited(text);
    if (!m_textArea) return;
    m_textArea->setCaption(m_caption);
    setCaret(int(m_caption.size()));
}

std::wstring TextBoxGuiElement::getCaption() const { return m_textArea ? m_textArea->getCaption() : m_caption; }

int TextBoxGuiElement::getCaretIndex() const { return m_textArea ? m_textArea->m_caretIndex : -1; }

// The one way the box moves the caret. The index is stored as given, without a range check, so
// callers pass 0 to the text's length; the layout is redone at once to show it.
void TextBoxGuiElement::setCaret(int index)
{
    if (!m_textArea) return;
    m_textArea->m_caretIndex = index;
    m_textArea->m_layoutPending = true;
    m_textArea->updateText();
}

void TextBoxGuiElement::selectAll()
{
    // Selection is all or nothing, and an empty text can't be selected. The box's flag steers
    // editing and the area's flag the colour, so both change together.
    if (!m_textArea || m_textArea->getCaption().empty()) return;
    m_allSelected = true;
    m_textArea->m_textSelected = true;
    setCaret(int(m_textArea->getCaption().size()));
}

// Ends the selection but keeps the text. The answer tells whether there was one, which
// removeSelection and moveCaret use to choose what to do.
bool TextBoxGuiElement::dropSelection()
{
    if (!m_allSelected) return false;
    m_allSelected = false;
    if (m_textArea) {
        m_textArea->m_textSelected = false;
        m_textArea->m_layoutPending = true;
        m_textArea->updateText();
    }
    return true;
}

// Empties the text if it was selected. True tells backspace and deleteAtCaret that their work is
// done, so no further character goes.
bool TextBoxGuiElement::removeSelection()
{
    if (!dropSelection() || !m_textArea) return false;
    m_textArea->setCaption(std::wstring());
    setCaret(0);
    return true;
}

void TextBoxGuiElement::setTextArea(const std::string& templateName, const std::string& initialText)
{
    // Must come before the old area is destroyed, since it still writes to it.
    dropSelection();
    m_textAreaTemplate = templateName;
    if (m_textArea) destroySubElement(this, m_textArea, this);
    m_textArea = nullptr;
    GuiElement* part = createSubElement(m_name + "/textArea", templateName, nullptr, this);
    m_textArea = dynamic_cast<TextAreaGuiElement*>(part);
    if (!m_textArea) {
        // A template of another kind cannot hold the text: the box stays without one.
        if (part) destroySubElement(nullptr, part, this);
        return;
    }
    m_caption = limited(plat::utf8ToWide(initialText));
    m_textArea->setCaption(m_caption);
    // The caret starts before the initial text, whereas setCaption puts it at the end.
    setCaret(0);
    m_textArea->setCloneable(false);
    addChild(m_textArea);
    placeTextArea();
}

void TextBoxGuiElement::setTextAreaParam(const std::string& value)
{
    // A value that splits in two is the template name and the initial text: "boxText Hello" builds
    // from "boxText" and shows "Hello". Otherwise the whole value is the name.
    const std::vector<std::string> parts = SplitString(value, "\t\n ", 1);
    if (parts.size() == 2)
        setTextArea(parts[0], parts[1]);
    else
        setTextArea(value, std::string());
}

std::string TextBoxGuiElement::getMaxSymbolsText() const { return IntToString(m_maxSymbols); }
// Applies to later input only; a longer text already in the box isn't cut.
void TextBoxGuiElement::setMaxSymbolsText(const std::string& text) { m_maxSymbols = StringToInt(text); }

// --- editing

void TextBoxGuiElement::insertChar(wchar_t c)
{
    if (!m_textArea) return;
    // Tested before the selection is removed, so a refused character leaves the selected text
    // alone. A line feed is refused here too.
    if (m_onlyDigits && !(c >= L'0' && c <= L'9')) return;
    // Comes before the limit test, so typing over a selected text works in a full box: with a
    // limit of 5 and "hello" selected, 'x' leaves "x".
    removeSelection();
    std::wstring text = m_textArea->getCaption();
    // Below the limit only: a text already at (or, set from code, past) it takes nothing more.
    if (m_maxSymbols >= 1 && int(text.size()) >= m_maxSymbols) return;
    int caret = m_textArea->m_caretIndex;
    if (caret < 0) caret = 0;
    if (caret > int(text.size())) caret = int(text.size());
    text.insert(size_t(caret), 1, c);
    m_textArea->setCaption(text);
    setCaret(caret + 1 <= int(text.size()) ? caret + 1 : caret);
}

void TextBoxGuiElement::backspace()
{
    if (!m_textArea || removeSelection()) return;
    std::wstring text = m_textArea->getCaption();
    const int caret = m_textArea->m_caretIndex;
    // Nothing stands before the caret at the start: the text after it stays.
    if (caret <= 0 || text.empty()) return;
    // A caret past the end counts as the end. In "abc" with the caret at 2, index 1 is erased,
    // leaving "ac" and the caret at 1.
    const size_t at = size_t(std::min(caret, int(text.size()))) - 1;
    text.erase(at, 1);
    setCaret(int(at));
    m_textArea->setCaption(text);
}

void TextBoxGuiElement::deleteAtCaret()
{
    if (!m_textArea || removeSelection()) return;
    std::wstring text = m_textArea->getCaption();
    // An unset caret (-1) counts as 0. The caret stays where it is: "abc" at 1 becomes "ac", still
    // at 1.
    const int caret = std::max(m_textArea->m_caretIndex, 0);
    // At the end nothing stands under the caret: the text before it stays.
    if (caret >= int(text.size())) return;
    text.erase(size_t(caret), 1);
    m_textArea->setCaption(text);
    setCaret(caret);
}

void TextBoxGuiElement::moveCaret(bool right)
{
    if (!m_textArea) return;
    const int caret = m_textArea->m_caretIndex;
    const int length = int(m_textArea->getCaption().size());
    // Out of a selection an arrow goes to the end of the text it points to.
    if (dropSelection()) return setCaret(right ? length : 0);
    if (right && caret < length)
        setCaret(caret + 1);
    else if (!right && caret > 0)
        setCaret(caret - 1);
}

void TextBoxGuiElement::paste()
{
    if (!m_textArea) return;
    const std::wstring text = plat::utf8ToWide(clipboardReaderSlot()());
    // Going through insertChar applies the digit rule and the limit to every character, and the
    // first one accepted replaces a selection. If none is accepted, the selection stays.
    for (wchar_t c : text)
        if (TextAreaGuiElement::isWordCharacter(c)) insertChar(c);
}

// --- events

void TextBoxGuiElement::keyFocusChanged(bool lost)
{
    if (!m_textArea || m_textArea->m_caretIndex < 0) return;
    const bool visible = !lost;
    // Skips a new layout when the caret already shows, or hides, as it should.
    if (m_textArea->m_caretVisible == visible) return;
    m_textArea->m_caretVisible = visible;
    m_textArea->m_layoutPending = true;
    m_textArea->updateText();
}

void TextBoxGuiElement::processEvent(GuiEvent& event)
{
    // A click in the box means to edit the text where it stands, not to type it over.
    if (event.id == GE_MOUSE_PRESSED) dropSelection();
    // The base class goes first; if it consumes the event, the box neither edits nor passes the
    // key on.
    BorderPanelGuiElement::processEvent(event);
    if (!m_textArea || event.consumed) return;
    KeyEvent* key = event.asKey();
    if (!key || (event.id != GE_KEY_PRESSED && event.id != GE_KEY_TYPED)) return;
    const bool ctrl = (key->modifiers & GM_CTRL) != 0;
    const bool shift = (key->modifiers & GM_SHIFT) != 0;
    // Text is edited on the press; the typed event that follows only marks the key as handled or,
    // for Return, sends the action.
    if (event.id == GE_KEY_PRESSED) {
        bool consumed = true;
        switch (key->keyCode) {
        case TBK_BACKSPACE: backspace(); break;
        case TBK_RETURN:
            // Return adds a line only in type 1, but the press is consumed in either case.
            if (m_liningType == 1) insertChar(L'\n');
            break;
        case TBK_HOME:
            dropSelection();
            setCaret(0);
            break;
        case TBK_LEFT: moveCaret(false); break;
        case TBK_RIGHT: moveCaret(true); break;
        case TBK_END:
            dropSelection();
            setCaret(int(m_textArea->getCaption().size()));
            break;
        case TBK_INSERT:
            if (shift) paste();
            // Insert stays unconsumed even after a paste.
            consumed = false;
            break;
        case TBK_DELETE:
            if (ctrl) {
                dropSelection();
                m_textArea->setCaption(std::wstring());
                setCaret(0);
            } else {
                deleteAtCaret();
            }
            break;
        default:
            // Tested before the character, or Ctrl+V could also type a letter.
            if (key->keyCode == TBK_V && ctrl) {
                paste();
            } else if (carriesCharacter(*key)) {
                insertChar(wchar_t(key->character & 0xFFFF));
            } else {
                consumed = false;
            }
            break;
        }
        if (consumed) event.consumed = true;
    } else {
        switch (key->keyCode) {
        case TBK_BACKSPACE:
        case TBK_DELETE: event.consumed = true; break;
        case TBK_RETURN:
            // In type 0 Return reports an action to the listeners instead of changing the text.
            if (m_liningType == 0) sendActionToListeners(*this, 0, 1);
            event.consumed = true;
            break;
        default:
            if (carriesCharacter(*key)) event.consumed = true;
            break;
        }
    }
    // Runs for consumed keys too, so key listeners also hear those the box has used.
    event.source = static_cast<KeyTarget*>(this);
    KeyTarget::processKeyEvent(*this, event);
}

}  // namespace gui_elements
