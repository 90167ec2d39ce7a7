/** @file TextAreaGuiElement.h The GUI's text element: a panel that lays its caption out into lines with a font. */
#pragma once

#include <cstdint>
#include <string>

#include "core/maths/Colour.h"
#include "gui/widgets/PanelGuiElement.h"

namespace gui_elements {

class Font;

/**
 * A panel whose caption is cut into words and laid out into lines: words fill a line up
 * to the wrap width, line feeds start new lines, a paragraph tab of blanks can open every
 * paragraph, and only the window of lines that the height holds (from the first visible
 * line on) is handed to the render pass, so a scroll bar can page through long texts.
 * Shadow and outline are extra copies of each line in other colours at small offsets.
 *
 * The layout is lazy: whatever changes the look sets "layout pending", and the next
 * updateText lays the caption out once a font is set. Glyphs are drawn by the render
 * pass with the named font; this class only measures.
 *
 * Owns: the text's render record (lines, positions, colours). The font belongs to the
 * font manager.
 */
class TextAreaGuiElement : public PanelGuiElement {
public:
    static inline const std::string TypeName = "TextArea";
    enum TextAlign { ALIGN_LEFT = 0, ALIGN_RIGHT = 1, ALIGN_CENTER = 2 };
    enum TextVAlign { VALIGN_TOP = 0, VALIGN_BOTTOM = 1, VALIGN_MIDDLE = 2 };

    explicit TextAreaGuiElement(const std::string& name);

    void updatePositionGeometry() override;
    void addBaseParameters() override;
    void initialise() override {}
    void show() override;
    void update() override;
    void setCaption(const std::wstring& text) override;
    void setColour(const Colour& colour) override;
    Colour getColour() const override { return m_colourTop; }
    void setMetricsMode(GuiMetricsMode mode) override;
    void updateRenderQueue(GuiRenderQueue& queue) override;
    const GuiRenderOp* getRenderOp() const override { return &m_textOp; }
    virtual void updateColours();

    void setFontName(const std::string& name);
    std::string getFontName() const;
    Font* getFont() const { return m_font; }
    void setCharHeight(float h);
    float getCharHeight() const;
    void setSpaceWidth(float w);
    float getSpaceWidth() const;
    void setParagraphTab(int blanks);
    void setIndention(int pixels) { m_indention = pixels; }
    int getIndention() const { return m_indention; }
    void setWordWrap(bool on);
    bool getWordWrap() const { return m_wordWrap; }
    void setTextAlign(int align);
    int getTextAlign() const { return m_textAlign; }
    void setTextVAlign(int align);
    int getTextVAlign() const { return m_textVAlign; }

    /// Lays the caption out now when a font is set and a layout is pending.
    void updateText();
    /// Lays text out (wrap width in pixels in `width`, 0 for the element's); answers the widest
    /// line and the total height in pixels.
    void layoutText(const std::wstring& text, float& width, float& height);
    /// Width and height of text in pixels; the render record holds it until the next layout.
    void measureText(const std::wstring& text, float& width, float& height);
    float getTextHeight(const std::wstring& text, float wrapWidth);
    void setCaptionAndColour(const std::wstring& text, const Colour& colour, float& width, float& height);
    void setFirstVisibleLine(unsigned line);
    unsigned getFirstVisibleLine() const { return m_firstVisibleLine; }
    unsigned getMaxFirstLine() const { return m_maxFirstLine; }
    unsigned getLineCount() const { return m_lineCount; }

    /// The next word token of text from pos (a run of word characters and the separator ending it).
    static std::wstring nextWord(const std::wstring& text, size_t& pos);
    /// Characters that make up words (and the only ones a text box pastes).
    static bool isWordCharacter(wchar_t c);

    // The caret, written by text boxes; they set layout pending and call updateText after.
    int m_caretIndex = -1;
    bool m_caretVisible = false;
    /// The whole text marked selected by its text box: drawn in the selection's colour, a warm yellow that stands
    /// out from the boxes' light texts on their dark panels.
    bool m_textSelected = false;
    static constexpr Colour kSelectedTextColour{1.0f, 0.8f, 0.25f, 1.0f};
    bool m_layoutPending = false;

    // Parameter texts.
    void setCharHeightText(const std::string& text) { setCharHeight(paramTextReal(text)); }
    std::string getCharHeightText() const { return paramRealText(getCharHeight()); }
    void setSpaceWidthText(const std::string& text) { setSpaceWidth(paramTextReal(text)); }
    std::string getSpaceWidthText() const { return paramRealText(getSpaceWidth()); }
    void setColourText(const std::string& text);
    std::string getColourText() const;
    void setColourBottomText(const std::string& text);
    std::string getColourBottomText() const;
    void setColourTopText(const std::string& text);
    std::string getColourTopText() const { return getColourText(); }
    void setAlignText(const std::string& text);
    std::string getAlignText() const;
    void setVAlignText(const std::string& text);
    std::string getVAlignText() const;
    void setShadowText(const std::string& text);
    std::string getShadowText() const;
    void setParagraphTabText(const std::string& text);
    std::string getParagraphTabText() const;
    /// Shadow on or off, with its offset in pixels and its colour.
    void setTextShadow(bool on, const float offset[3], const Colour& colour);
    bool hasTextShadow() const { return m_shadow; }
    const float* getShadowOffset() const { return m_shadowOffset; }
    const Colour& getShadowColour() const { return m_shadowColour; }
    void setOutlineText(const std::string& text);
    std::string getOutlineText() const;

    const GuiRenderOp& getTextRenderOp() const { return m_textOp; }

protected:
    std::wstring m_paragraphTab;
    int m_indention = 0;
    int m_textAlign = ALIGN_LEFT;
    int m_textVAlign = VALIGN_TOP;
    GuiRenderOp m_textOp;
    Font* m_font = nullptr;
    float m_charHeight = 0.02f;
    uint16_t m_pixCharHeight = 12;
    float m_spaceWidth = 0;
    uint16_t m_pixSpaceWidth = 0;
    bool m_shadow = false;
    float m_shadowOffset[3] = {3, 3, 0};
    Colour m_shadowColour{0, 0, 0, 0.7f};
    bool m_outline = false;
    Colour m_outlineColour{0, 0, 0, 0};
    int m_outlineWidth = 0;
    Colour m_colourBottom{1, 1, 1, 1};
    Colour m_colourTop{1, 1, 1, 1};
    bool m_wordWrap = false;
    unsigned m_firstVisibleLine = 0;
    unsigned m_maxFirstLine = 0;
    unsigned m_lineCount = 0;
};

}  // namespace gui_elements
