/** @file ProgressBarGuiElement.cpp Parts and placement of progress bars. */
#include "gui/widgets/ProgressBarGuiElement.h"

#include <algorithm>

#include "core/text/StringUtils.h"
#include "gui/GuiManager.h"
#include "gui/widgets/WidgetParts.h"

namespace gui_elements {

ProgressBarGuiElement::ProgressBarGuiElement(const std::string& name) : CContainerHelper<BorderPanelGuiElement>(name)
{
    setTypeName(TypeName);
    // As this runs in a constructor, the call reaches this class's addBaseParameters and not one
    // of a derived class.
    if (createParamTable("ProgressBarGuiElement")) addBaseParameters();
}

void ProgressBarGuiElement::addBaseParameters()
{
    BorderPanelGuiElement::addBaseParameters();
    ParamTable* t = getParamTable();
    using P = ProgressBarGuiElement;
    static const CCmdString<P> text(&P::getTextElement, &P::setTextElement);
    static const CCmdString<P> progress(&P::getProgressElement, &P::setProgressElement);
    static const CCmdString<P> margins(&P::getMarginsText, &P::setMarginsText);
    static const CCmdString<P> horizontal(&P::getHorizontalText, &P::setHorizontalText);
    static const CCmdString<P> rightToLeft(&P::getRightToLeftText, &P::setRightToLeftText);
    const char* const progressText = "Template for progress element.";
    addParameter(t, {"text_element", "Template for text element.", PT_STRING}, &text);
    addParameter(t, {"progress_element", progressText, PT_STRING}, &progress);
    addParameter(t, {"d_position", progressText, PT_STRING}, &margins);
    addParameter(t, {"horizontal", progressText, PT_STRING}, &horizontal);
    addParameter(t, {"right_to_left", progressText, PT_STRING}, &rightToLeft);
}

// The slot is passed by reference and nulled, since the placing code takes a null pointer to mean
// that there is no part. Both template setters call this first, so a new template replaces the old
// part.
void ProgressBarGuiElement::destroyOwnPart(GuiElement*& part)
{
    if (!part) return;
    if (GuiManager* registry = GuiManager::instance()) registry->detachAndDestroyChild(part, this);
    part = nullptr;
}

// The slots are emptied before the base class destroys what is left, so no pointer to a destroyed
// part remains.
void ProgressBarGuiElement::destroyChildren()
{
    destroyOwnPart(m_progressPart);
    destroyOwnPart(m_textPart);
    BorderPanelGuiElement::destroyChildren();
}

// With add the step counts from the held position: 0.5 plus 0.6 gives 1.1, is clamped to 1 and
// stored as 0.95, or as 1 when toEnd is set.
void ProgressBarGuiElement::setProgress(float value, bool add, bool toEnd)
{
    float p = add ? m_position + value : value;
    // A NaN fails every comparison, so clamp would let it through, and stored in m_position it
    // would spoil each later call with add.
    if (!(p == p)) p = 0;  // NaN from a script
    p = std::clamp(p, 0.0f, 1.0f);
    // The last bit waits for the end: a bar never looks full before the work is done.
    if (p > 0.95f && !toEnd) p = 0.95f;
    m_position = p;
    placeProgressPart();
}

// The text part is sized here again because the bar does not override layoutChildren, so a resize
// alone does not reach it. Without a text part the text is dropped, not kept for later.
void ProgressBarGuiElement::setText(const std::wstring& text)
{
    if (!m_textPart) return;
    m_textPart->setDimensions(getWidth(), getHeight());
    m_textPart->setCaption(text);
}

void ProgressBarGuiElement::placeProgressPart()
{
    if (!m_progressPart) return;
    const float W = getWidth(), H = getHeight();
    const float q = m_rightToLeft ? 1.0f - m_position : m_position;
    const float width = m_horizontal ? (W - 2 * m_marginX) * q : W - 2 * m_marginX;
    const float height = m_horizontal ? H - 2 * m_marginY : (H - 2 * m_marginY) * q;
    m_progressPart->setWidth(width);
    m_progressPart->setHeight(height);
    // The part's size is read back after being set, so the edge is worked out from the size the
    // part reports. Vertical example: height 100, margin 2 and position 0.25 give a part 24 high
    // at top 74, with its lower edge at 98.
    const float top = m_horizontal ? m_marginY : H - m_marginY - m_progressPart->getHeight();
    const float left = m_rightToLeft ? W - m_marginX - m_progressPart->getWidth() : m_marginX;
    m_progressPart->setPosition(left, top);
}

void ProgressBarGuiElement::setTextElement(const std::string& value)
{
    if (value.empty()) return;
    m_textTemplate = value;
    destroyOwnPart(m_textPart);
    GuiManager* registry = GuiManager::instance();
    if (!registry) return;
    m_textPart = registry->createChildElement(this, value, std::string(), "TextPart", this);
    if (!m_textPart) return;
    // Takes away the material that came with the template, so the text part brings no background
    // of its own over the bar.
    m_textPart->setMaterialName(std::string());
    m_textPart->setDimensions(getWidth(), getHeight());
    m_textPart->setPosition(0, 0);
    drawChildOnTop(*this, m_textPart);
    // The direction is looked at when the part is made, so "horizontal" has to be set before
    // "text_element" to have an effect here.
    if (!m_horizontal) m_textPart->hide();
}

void ProgressBarGuiElement::setProgressElement(const std::string& value)
{
    if (value.empty()) return;
    m_progressTemplate = value;
    destroyOwnPart(m_progressPart);
    GuiManager* registry = GuiManager::instance();
    if (!registry) return;
    m_progressPart = registry->createChildElement(this, value, std::string(), "ProgressPart", this);
    if (!m_progressPart) return;
    // The part covers a piece of the bar, so it takes over the bar's own setting for letting
    // events through.
    m_progressPart->setFlag(GEF_EVENT_TRANSPARENT, isEventTransparent());
    // m_position outlives the part, so a new part starts at the progress already reached.
    placeProgressPart();
    // The text is drawn above the progress part.
    drawChildOnTop(*this, m_textPart);
}

std::string ProgressBarGuiElement::getMarginsText() const
{
    return paramRealText(m_marginX) + " " + paramRealText(m_marginY);
}

// "4 6" sets 4 across and 6 down. With "4" alone the second margin falls back to 2, not to its
// previous value.
void ProgressBarGuiElement::setMarginsText(const std::string& value)
{
    const std::vector<std::string> parts = SplitString(value, " ");
    m_marginX = parts.size() > 0 ? paramTextReal(parts[0]) : 2.0f;
    m_marginY = parts.size() > 1 ? paramTextReal(parts[1]) : 2.0f;
    placeProgressPart();
}

void ProgressBarGuiElement::setHorizontalText(const std::string& value)
{
    m_horizontal = paramTextIsTrue(value);
    placeProgressPart();
}

}  // namespace gui_elements
