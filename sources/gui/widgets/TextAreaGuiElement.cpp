/** @file TextAreaGuiElement.cpp Word tokens, line layout, alignment, clipping and the text parameters of text areas. */
#include "gui/widgets/TextAreaGuiElement.h"

#include <algorithm>
#include <cmath>

#include "core/attr/XmlValues.h"
#include "core/text/StringUtils.h"
#include "gui/drawing/Font.h"
#include "platform/Text.h"

namespace gui_elements {

namespace {

// A glyph the font cannot draw counts with whatever width it reported (0 when none).
void measureWithFont(Font* font, const std::wstring& text, float& width, float& height)
{
    int w = 0, h = 0;
    if (font) font->measureText(plat::wideToUtf16(text), w, h);
    width = float(w);
    height = float(h);
}

// Rounds to the nearest whole pixel and holds the result in the 16-bit range: 12.6 gives 13, -3
// gives 0 and 70000 gives 65535. The self-comparison catches NaN, which has no valid conversion to
// an integer.
uint16_t textPixelsOf(float value)
{
    if (!(value == value) || value <= 0) return 0;
    if (value >= 65535.0f) return 65535;
    return static_cast<uint16_t>(std::lround(value));
}

// Same limits as textPixelsOf but cuts the fraction, so 12.6 gives 12. It serves sizes derived
// from relative values, while the setters round what they are given.
uint16_t truncatedTextPixels(float value)
{
    if (!(value == value) || value <= 0) return 0;
    if (value >= 65535.0f) return 65535;
    return static_cast<uint16_t>(value);
}

}  // namespace

TextAreaGuiElement::TextAreaGuiElement(const std::string& name) : PanelGuiElement(name)
{
    setTypeName(TypeName);
    // Virtual calls in a constructor stop at the class being built, so this adds the parameters of
    // a text area even when a derived element is being made.
    if (createParamTable("TextAreaGuiElement")) addBaseParameters();
}

void TextAreaGuiElement::addBaseParameters()
{
    PanelGuiElement::addBaseParameters();
    ParamTable* t = getParamTable();
    using T = TextAreaGuiElement;
    // The commands are static because the parameter table is handed their addresses: they must
    // outlive this call, and all text areas share them.
    static const CCmdString<T> CmdCharHeight(&T::getCharHeightText, &T::setCharHeightText);
    static const CCmdString<T> CmdSpaceWidth(&T::getSpaceWidthText, &T::setSpaceWidthText);
    static const CCmdString<T> CmdFontName(&T::getFontName, &T::setFontName);
    static const CCmdString<T> CmdColour(&T::getColourText, &T::setColourText);
    static const CCmdString<T> CmdColourBottom(&T::getColourBottomText, &T::setColourBottomText);
    static const CCmdString<T> CmdColourTop(&T::getColourTopText, &T::setColourTopText);
    static const CCmdString<T> CmdAlign(&T::getAlignText, &T::setAlignText);
    static const CCmdString<T> CmdVAlign(&T::getVAlignText, &T::setVAlignText);
    static const CCmdBool<T> CmdWordWrap(&T::getWordWrap, &T::setWordWrap);
    static const CCmdString<T> CmdShadow(&T::getShadowText, &T::setShadowText);
    static const CCmdString<T> CmdParagraphTab(&T::getParagraphTabText, &T::setParagraphTabText);
    static const CCmdString<T> CmdOutline(&T::getOutlineText, &T::setOutlineText);
    addParameter(t, {"char_height", "Sets the height of the characters in relation to the screen.", PT_REAL}, &CmdCharHeight);
    addParameter(t, {"space_width", "Sets the width of a space in relation to the screen.", PT_REAL}, &CmdSpaceWidth);
    addParameter(t, {"font_name", "Sets the name of the font to use.", PT_STRING}, &CmdFontName);
    addParameter(t, {"colour", "Sets the colour of the font (a solid colour).", PT_STRING}, &CmdColour);
    addParameter(t, {"colour_bottom", "Sets the colour of the font at the bottom (a gradient colour).", PT_STRING},
                 &CmdColourBottom);
    addParameter(t, {"colour_top", "Sets the colour of the font at the top (a gradient colour).", PT_STRING}, &CmdColourTop);
    addParameter(t, {"text_align", "Sets the align of the text. (left, center, right)", PT_STRING}, &CmdAlign);
    addParameter(t, {"text_valign", "Sets the vertical align of the text.(top, middle, bottom)", PT_STRING}, &CmdVAlign);
    addParameter(t, {"wordwrap", "Sets word wrap mode", PT_BOOL}, &CmdWordWrap);
    addParameter(t, {"text_shadow", "Sets shadow for text", PT_STRING}, &CmdShadow);
    addParameter(t, {"paragraph_tab", "Sets paragraph indention", PT_INT}, &CmdParagraphTab);
    addParameter(t, {"text_outline", "Sets outline for text", PT_STRING}, &CmdOutline);
}

// --- element operations

void TextAreaGuiElement::updatePositionGeometry()
{
    // The base class goes first because layoutText reads the derived left and top of the element
    // to place the lines.
    PanelGuiElement::updatePositionGeometry();
    if (m_layoutPending) return;
    m_layoutPending = true;
    updateText();
}

void TextAreaGuiElement::show()
{
    addFlag(GEF_VISIBLE);
    // Lays the text out if a layout is still pending; otherwise this only flags the geometry for
    // the next update.
    updateText();
}

void TextAreaGuiElement::update()
{
    GuiHost& h = GuiHost::current();
    // In pixel mode the pixel sizes lead and the relative ones follow: 18 pixels in a viewport 900
    // high become 0.02. A viewport side of 0 leaves the old fraction in place.
    if (m_metricsMode == GMM_PIXELS && (h.isViewportChanged() || hasFlag(GEF_GEOMETRY_DIRTY))) {
        const float vw = float(h.getViewportWidth()), vh = float(h.getViewportHeight());
        if (vh > 0) m_charHeight = m_pixCharHeight / vh;
        if (vw > 0) m_spaceWidth = m_pixSpaceWidth / vw;
    }
    // Without a font updateText cannot lay anything out and leaves the pending mark set. Clearing
    // it here keeps updatePositionGeometry from returning early, and the dirty flag keeps the
    // request alive.
    if (!m_font) {
        addFlag(GEF_GEOMETRY_DIRTY);
        m_layoutPending = false;
    }
    // A text area has no children to update and never autosizes.
    GuiElement::update();
}

void TextAreaGuiElement::setCaption(const std::wstring& text)
{
    m_caption = text;
    // The caret is only ever pulled back: at 10 with a new caption of 4 characters it moves to 4,
    // while a longer caption leaves it where it was.
    if (int(m_caption.size()) < m_caretIndex) m_caretIndex = int(m_caption.size());
    // Must be set before the call, since updateText lays out only when a layout is pending.
    m_layoutPending = true;
    updateText();
}

void TextAreaGuiElement::setColour(const Colour& colour)
{
    // All three colours are set together, so an earlier gradient is gone. The lines are drawn from
    // the top colour, which is also what getColourText returns.
    m_colour = colour;
    m_colourTop = colour;
    m_colourBottom = colour;
    updateColours();
}

void TextAreaGuiElement::updateColours()
{
    // layoutText stores a colour with every line it emits, so a new colour shows only after a full
    // layout.
    m_layoutPending = true;
    updateText();
}

void TextAreaGuiElement::setMetricsMode(GuiMetricsMode mode)
{
    if (mode == m_metricsMode) return;
    PanelGuiElement::setMetricsMode(mode);
    // The pixel sizes are taken from the relative ones at the current viewport, fractions cut. No
    // counterpart is needed for the way back, as update and layoutText refresh the relative sizes
    // while in pixel mode.
    if (mode == GMM_PIXELS) {
        m_pixCharHeight = truncatedTextPixels(viewportHeightF() * m_charHeight);
        m_pixSpaceWidth = truncatedTextPixels(viewportWidthF() * m_spaceWidth);
    }
}

void TextAreaGuiElement::updateRenderQueue(GuiRenderQueue& queue)
{
    // The panel queues its own operations first and the text operation follows them. The queue
    // receives a pointer to a member, so this element has to outlive the use of the queue.
    PanelGuiElement::updateRenderQueue(queue);
    if (!hasFlag(GEF_VISIBLE)) return;
    m_textOp.textureFrame = m_currentFrame;
    m_textOp.zOrder = getZValue();
    queue.push_back(&m_textOp);
}

// --- font and sizes

void TextAreaGuiElement::setFontName(const std::string& name)
{
    FontManager* fonts = FontManager::instance();
    // A failed lookup also drops the font used before; sizes, height and the existing lines then
    // stay as they are.
    m_font = fonts ? fonts->getFont(name) : nullptr;
    if (!m_font) return;
    float w = 0, h = 0;
    measureWithFont(m_font, L"A", w, h);
    setCharHeight(h);
    setSpaceWidth(w);
    // The element must be at least one line high; the comparison and the new height are in
    // the element's own metrics, so a relative element is not made many screens high.
    if (m_metricsMode == GMM_PIXELS) {
        if (h >= m_pixHeight) setHeight(h);
    } else if (viewportHeightF() > 0 && h >= m_relHeight * viewportHeightF()) {
        // With a line of 18 pixels and a viewport 900 high, a relative height of 0.02 or less is
        // set to 0.02.
        setHeight(h / viewportHeightF());
    }
    m_layoutPending = true;
}

std::string TextAreaGuiElement::getFontName() const { return m_font ? m_font->getName() : std::string(); }

// The value is in the element's current metrics: whole pixels after rounding, or a fraction of the
// viewport height. In pixel mode the fraction is not touched here; the dirty flag makes update
// derive it.
void TextAreaGuiElement::setCharHeight(float h)
{
    if (m_metricsMode == GMM_PIXELS)
        m_pixCharHeight = textPixelsOf(h);
    else
        m_charHeight = h;
    addFlag(GEF_GEOMETRY_DIRTY);
}

float TextAreaGuiElement::getCharHeight() const
{
    return m_metricsMode == GMM_PIXELS ? float(m_pixCharHeight) : m_charHeight;
}

void TextAreaGuiElement::setSpaceWidth(float w)
{
    if (m_metricsMode == GMM_PIXELS)
        m_pixSpaceWidth = textPixelsOf(w);
    else
        m_spaceWidth = w;
    addFlag(GEF_GEOMETRY_DIRTY);
}

float TextAreaGuiElement::getSpaceWidth() const
{
    return m_metricsMode == GMM_PIXELS ? float(m_pixSpaceWidth) : m_spaceWidth;
}

void TextAreaGuiElement::setParagraphTab(int blanks)
{
    // Zero and negative counts give no tab, and more than 1024 blanks are cut to 1024. The new tab
    // takes effect with the next layout.
    m_paragraphTab.assign(blanks > 0 ? size_t(std::min(blanks, 1024)) : 0u, L' ');
}

void TextAreaGuiElement::setWordWrap(bool on)
{
    m_wordWrap = on;
    m_layoutPending = true;
    updateText();
}

void TextAreaGuiElement::setTextAlign(int align)
{
    // No layout is marked pending here, so unless one already was, updateText just flags the
    // geometry and the rebuild asks for the layout.
    m_textAlign = align;
    updateText();
}

void TextAreaGuiElement::setTextVAlign(int align)
{
    m_textVAlign = align;
    updateText();
}

void TextAreaGuiElement::setFirstVisibleLine(unsigned line)
{
    // A line past the limit is ignored, not clamped. The limit comes from the latest layout: with
    // 10 lines of which 4 fit, 6 is the last line accepted.
    if (line > m_maxFirstLine) return;
    m_firstVisibleLine = line;
    m_layoutPending = true;
    updateText();
}

// --- layout

bool TextAreaGuiElement::isWordCharacter(wchar_t c)
{
    // The no-break space lies inside the first range and has to be ruled out by hand. Blanks,
    // control characters and anything outside both ranges, such as Chinese ideographs, end a
    // token, so a line may break after each of them.
    if (c == 0x00A0) return false;
    return (c >= 0x0021 && c <= 0x02A8) || (c >= 0x0386 && c <= 0x04F9);
}

// Takes the next token from pos and moves pos behind it. The separator stays at the token's end,
// so "one two" gives "one " and "two", and joining all tokens restores the text. At least one
// character is consumed while any is left, which is what ends the loop in layoutText.
std::wstring TextAreaGuiElement::nextWord(const std::wstring& text, size_t& pos)
{
    std::wstring token;
    while (pos < text.size()) {
        const wchar_t c = text[pos++];
        token.push_back(c);
        if (isWordCharacter(c)) continue;
        // A separator before these stays with the following run ("50 %" is one token).
        if (pos < text.size()) {
            const wchar_t n = text[pos];
            if (n == L'.' || n == L',' || n == L'!' || n == L'%') continue;
        }
        break;
    }
    return token;
}

// Gate in front of layoutText: it runs only with a font, a pending request and, in pixel mode, a
// known viewport height. Otherwise the request is put off to a later update.
void TextAreaGuiElement::updateText()
{
    GuiHost& h = GuiHost::current();
    const float vw = float(h.getViewportWidth()), vh = float(h.getViewportHeight());
    const bool pixels = m_metricsMode == GMM_PIXELS;
    if (m_font && m_layoutPending && !(pixels && vh == 0)) {
        // layoutText computes from the relative size, so whichever pair of sizes leads is first
        // carried over to the other.
        if (pixels) {
            if (vw > 0) m_relWidth = m_pixWidth / vw;
            m_relHeight = m_pixHeight / vh;
        } else {
            m_pixWidth = m_relWidth * vw;
            m_pixHeight = m_relHeight * vh;
        }
        // A width of 0 tells layoutText to wrap at the element's own width.
        float width = 0, height = 0;
        layoutText(m_caption, width, height);
        m_layoutPending = false;
        return;
    }
    // Left pending, the request would make updatePositionGeometry return early and never retry
    // once the viewport has a height.
    if (pixels && vh == 0) m_layoutPending = false;
    // The next update rebuilds the geometry, which asks for the layout again.
    addFlag(GEF_GEOMETRY_DIRTY);
}

// Measuring runs the complete layout, so the lines to draw, the line count and the scroll limit
// describe this text until the caption is laid out again.
void TextAreaGuiElement::measureText(const std::wstring& text, float& width, float& height)
{
    width = 0;
    height = 0;
    layoutText(text, width, height);
}

// The wrap width is in pixels and counts only with word wrap on; near 0 the element's width is
// used. The height covers all lines, including those outside the visible window. The drawn lines
// are replaced as in measureText.
float TextAreaGuiElement::getTextHeight(const std::wstring& text, float wrapWidth)
{
    float width = wrapWidth, height = 0;
    layoutText(text, width, height);
    return height;
}

// Lays out at once, without the checks of updateText, because the caller wants the size back. The
// caret index is not adjusted here; finishLine holds it to the line.
void TextAreaGuiElement::setCaptionAndColour(const std::wstring& text, const Colour& colour, float& width,
                                             float& height)
{
    m_caption = text;
    m_colour = m_colourTop = m_colourBottom = colour;
    width = 0;
    height = 0;
    layoutText(m_caption, width, height);
}

// Works in two passes: the text is first broken into lines, keeping those in the visible window,
// then each kept line is aligned, clipped and stored with its copies. On entry width is the wrap
// width in pixels, on return the widest line; height is output only.
void TextAreaGuiElement::layoutText(const std::wstring& text, float& width, float& height)
{
    m_textOp.lines.clear();
    m_textOp.linePositions.clear();
    m_textOp.lineColours.clear();

    GuiHost& host = GuiHost::current();
    const float W = float(host.getViewportWidth()), H = float(host.getViewportHeight());
    const float inWidth = W > 0 ? width / W : 0.0f;
    if (m_metricsMode == GMM_PIXELS && H != 0) {
        m_charHeight = m_pixCharHeight / H;
        if (W > 0) {
            m_spaceWidth = m_pixSpaceWidth / W;
            m_relWidth = m_pixWidth / W;
        }
    }
    // As a fraction of the viewport: 400 of 1600 pixels gives 0.25. The indention is then taken
    // off, whichever width was chosen.
    float wrap = (m_wordWrap && std::fabs(inWidth) >= 0.00001f) ? inWidth : m_relWidth;
    if (W > 0) wrap -= float(m_indention) / W;
    // The space width is derived from the character height on every layout, replacing a value set
    // earlier. A height of 0.02 at 1600 by 900 gives 0.01125, as many pixels across as the
    // character is high.
    m_spaceWidth = m_charHeight * ((W > 0 && H > 0) ? H / W : 0.75f);
    m_pixSpaceWidth = truncatedTextPixels(m_spaceWidth * W);
    // The added 0.3 lets a last line count when at least about 70 percent of it fits: a height of
    // 3.8 lines shows 4, one of 3.6 lines shows 3.
    const long visible = m_charHeight > 0 ? long(m_relHeight / m_charHeight + 0.3f) : 0;
    const unsigned V = visible > 0 ? unsigned(std::min<long>(visible, 1000000)) : 0u;

    std::vector<std::wstring> emitted;
    std::wstring work = text;
    size_t pos = 0;
    std::wstring line;
    float x = 0, widest = 0;
    unsigned count = 0;
    bool breakNext = false;
    bool tabApplied = false;
    const bool hasTab = !m_paragraphTab.empty();

    // Ends the current line. Every line is counted, but only those from the first visible one on,
    // V at most, are kept; the count is what the scroll limit and total height rest on.
    auto finishLine = [&](bool isLast) {
        widest = std::max(widest, x);
        x = 0;
        if (!line.empty() && line.back() == L'\n') line.pop_back();
        const unsigned k = count++;
        // Written as a difference so that a large first line cannot overflow a sum; the first test
        // keeps the subtraction from going below 0.
        if (k >= m_firstVisibleLine && k - m_firstVisibleLine < V) {
            if (isLast && m_caretVisible) {
                // A caret left past the end of the text by a shorter caption sits at its end.
                const size_t at = size_t(std::clamp(m_caretIndex, 0, int(line.size())));
                line.insert(at, 1, L'|');
            }
            emitted.push_back(line);
        }
        line.clear();
    };

    while (pos < work.size()) {
        std::wstring token = nextWord(work, pos);
        const bool lastToken = pos >= work.size();
        // The blank remains when finishLine removes the newline, so an empty line still has a
        // character to be measured for its height.
        if (token == L"\n") token = L" \n";
        float tokenPixels = 0, tokenHeight = 0;
        measureWithFont(m_font, token, tokenPixels, tokenHeight);
        // In clip units (2 = the viewport width), on whole pixels.
        const float tokenWidth = W > 0 ? std::round(tokenPixels) * 2.0f / W : 0.0f;
        // A break falls before this token, either because the previous one ended in a newline or
        // because this one would not fit. With a wrap of 0.25 the limit is 0.5: two tokens of 0.2
        // share a line and a third starts the next.
        const bool due = breakNext || (m_wordWrap && x >= 0 && x + tokenWidth > 2.0f * wrap);
        // A token wider than the limit stays on its line if the line is empty, or it would never
        // be placed. The last-token case gives the tab to a text that fits on one line and so
        // never comes due for a break.
        if ((due || (lastToken && hasTab && !tabApplied)) && !line.empty()) {
            if (count == 0 && hasTab && !tabApplied) {
                // The first paragraph gets its tab: start again on the indented text.
                tabApplied = true;
                work = m_paragraphTab + work;
                pos = 0;
                line.clear();
                x = 0;
                breakNext = false;
                continue;
            }
            finishLine(false);
        }
        breakNext = false;
        line += token;
        if (!token.empty() && token.back() == L'\n') {
            breakNext = true;
            // Later paragraphs get their tab by cutting off the consumed text and indenting the
            // rest. Before the first tab is applied the text must stay whole, because the restart
            // reads it again from its beginning.
            if (hasTab && (count > 0 || tabApplied)) {
                work.erase(0, pos);
                pos = 0;
                if (!work.empty()) work.insert(0, m_paragraphTab);
            }
        }
        x += tokenWidth;
    }
    widest = std::max(widest, x);
    // Runs even for an empty text, which therefore counts as one line and can show the caret.
    finishLine(true);

    m_lineCount = count;
    m_maxFirstLine = count > V ? count - V : 0;
    // Back from clip units to pixels: 0.5 at a viewport width of 1600 is 400.
    width = widest * W / 2.0f;
    height = float(count) * m_charHeight * H;

    // Positions in pixels, with the copies of each line.
    const float derivedLeft = getDerivedLeft(false) * W, derivedTop = getDerivedTop(false) * H;
    const float pixWidth = m_relWidth * W, pixHeight = m_relHeight * H;
    // With shadow and outline there are 6 copies. The count must match the positions and colours
    // pushed below, since the three lists are read side by side by index.
    const int copies = 1 + (m_shadow ? 1 : 0) + (m_outline ? 4 : 0);
    float y = 0;
    for (size_t i = 0; i < emitted.size(); ++i) {
        std::wstring& l = emitted[i];
        float w = 0, h = 0;
        measureWithFont(m_font, l, w, h);
        float offset = 0;
        // For a width of 400 and a line of 300 the offset is 100 to the right and 50 centred. A
        // line wider than the element starts at its left edge instead of before it.
        if (m_textAlign == ALIGN_RIGHT)
            offset = std::max(0.0f, pixWidth - w);
        else if (m_textAlign == ALIGN_CENTER)
            offset = std::max(0.0f, pixWidth - w) / 2.0f;
        // Only the first line sets the vertical start; the others follow by their measured
        // heights. A text of 120 in a height of 200 starts at 80 for the bottom and 40 for the
        // middle, and one too high starts at 0.
        if (i == 0) {
            if (m_textVAlign == VALIGN_BOTTOM)
                y = std::max(0.0f, pixHeight - height);
            else if (m_textVAlign == VALIGN_MIDDLE)
                y = std::max(0.0f, pixHeight - height) / 2.0f;
        }
        const float bx = derivedLeft + offset, by = derivedTop + y;
        // Cut from the end until the line fits between its start and the element's right edge.
        float cw = w;
        // Measured again after every removed character, as widths vary by glyph. The reported text
        // width was fixed before this cut.
        while (cw > 0 && !l.empty() && cw > pixWidth - (bx - derivedLeft)) {
            l.pop_back();
            float ch = 0;
            measureWithFont(m_font, l, cw, ch);
        }
        const float ow = float(m_outlineWidth);
        for (int c = 0; c < copies; ++c) m_textOp.lines.push_back(l);
        if (m_shadow) {
            m_textOp.linePositions.push_back({bx + m_shadowOffset[0], by + m_shadowOffset[1]});
            m_textOp.lineColours.push_back(m_shadowColour);
        }
        if (m_outline) {
            m_textOp.linePositions.push_back({bx + ow, by + ow});
            m_textOp.linePositions.push_back({bx + ow, by - ow});
            m_textOp.linePositions.push_back({bx - ow, by - ow});
            m_textOp.linePositions.push_back({bx - ow, by + ow});
            for (int c = 0; c < 4; ++c) m_textOp.lineColours.push_back(m_outlineColour);
        }
        m_textOp.linePositions.push_back({bx, by});
        // Selection recolours the text itself; shadow and outline keep their own colours.
        m_textOp.lineColours.push_back(m_textSelected ? kSelectedTextColour : m_colourTop);
        y += h;
    }
    m_textOp.fontName = m_font ? m_font->getName() : std::string();
}

// --- parameter texts

void TextAreaGuiElement::setColourText(const std::string& text) { setColour(StringToColour(text)); }
std::string TextAreaGuiElement::getColourText() const { return ColourToString(m_colourTop); }

void TextAreaGuiElement::setColourBottomText(const std::string& text)
{
    m_colourBottom = StringToColour(text);
    updateColours();
}
std::string TextAreaGuiElement::getColourBottomText() const { return ColourToString(m_colourBottom); }

void TextAreaGuiElement::setColourTopText(const std::string& text)
{
    m_colourTop = StringToColour(text);
    updateColours();
}

void TextAreaGuiElement::setAlignText(const std::string& text)
{
    // Any unknown word, an empty one included, falls back to left.
    setTextAlign(text == "right" ? ALIGN_RIGHT : (text == "center" || text == "middle") ? ALIGN_CENTER : ALIGN_LEFT);
}

std::string TextAreaGuiElement::getAlignText() const
{
    return m_textAlign == ALIGN_RIGHT ? "right" : m_textAlign == ALIGN_CENTER ? "center" : "left";
}

void TextAreaGuiElement::setVAlignText(const std::string& text)
{
    // Both "middle" and "center" are taken, but getVAlignText answers "middle" for either; unknown
    // words mean top.
    setTextVAlign(text == "bottom" ? VALIGN_BOTTOM
                  : (text == "middle" || text == "center") ? VALIGN_MIDDLE
                                                           : VALIGN_TOP);
}

std::string TextAreaGuiElement::getVAlignText() const
{
    return m_textVAlign == VALIGN_BOTTOM ? "bottom" : m_textVAlign == VALIGN_MIDDLE ? "middle" : "top";
}

void TextAreaGuiElement::setShadowText(const std::string& text)
{
    // The fields are switch, colour and offset, parted by "*". Trailing fields may be left out and
    // then keep their former values; a switch other than "true" or "1" turns the shadow off.
    const std::vector<std::string> parts = SplitString(text, "*");
    if (parts.empty()) return;
    m_shadow = parts[0] == "true" || parts[0] == "1";
    if (parts.size() > 1) m_shadowColour = StringToColour(parts[1]);
    if (parts.size() > 2) {
        const Vector3 offset = StringToVector3(parts[2]);
        m_shadowOffset[0] = offset.x;
        m_shadowOffset[1] = offset.y;
        m_shadowOffset[2] = offset.z;
    }
}

void TextAreaGuiElement::setTextShadow(bool on, const float offset[3], const Colour& colour)
{
    m_shadow = on;
    for (int i = 0; i < 3; ++i) m_shadowOffset[i] = offset[i];
    m_shadowColour = colour;
    // Only marks the layout; the lines change when updateText is next called.
    m_layoutPending = true;
}

std::string TextAreaGuiElement::getShadowText() const
{
    // Writes the three fields in the order in which setShadowText reads them.
    return std::string(paramBoolText(m_shadow)) + "*" + ColourToString(m_shadowColour) + "*" +
           Vector3ToString(Vector3(m_shadowOffset[0], m_shadowOffset[1], m_shadowOffset[2]));
}

void TextAreaGuiElement::setParagraphTabText(const std::string& text) { setParagraphTab(StringToInt(text)); }
// Gives the number of blanks in effect after the limits, so a tab set to 5000 reads back as 1024.
std::string TextAreaGuiElement::getParagraphTabText() const { return IntToString(int(m_paragraphTab.size())); }

void TextAreaGuiElement::setOutlineText(const std::string& text)
{
    const std::vector<std::string> parts = SplitString(text, "*");
    if (parts.empty()) return;
    m_outlineColour = StringToColour(parts[0]);
    // Without a width token the outline is off, as a width of 0 would make it.
    m_outlineWidth = parts.size() > 1 ? StringToInt(parts[1]) : 0;
    // A negative width also turns the outline off.
    m_outline = m_outlineWidth > 0;
}

std::string TextAreaGuiElement::getOutlineText() const
{
    // An outline that is off reports a width of 0 and not the colour still stored.
    if (!m_outline) return "0 0 0 0 * 0";
    return ColourToString(m_outlineColour) + "*" + IntToString(m_outlineWidth);
}

}  // namespace gui_elements
