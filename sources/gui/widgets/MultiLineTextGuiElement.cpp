/** @file MultiLineTextGuiElement.cpp Parts, layout and scrolling of multi-line texts. */
#include "gui/widgets/MultiLineTextGuiElement.h"

#include <cstdint>
#include <cstdlib>

#include "gui/GuiManager.h"
#include "gui/widgets/TextAreaGuiElement.h"

namespace gui_elements {

CMultiStringGuiElement::CMultiStringGuiElement(const std::string& name)
    : CContainerHelper<PanelGuiElement>(name), m_wheel(std::make_unique<CScrollBarMotionListener>())
{
    setTypeName(TypeName);
    if (createParamTable("CMultiStringGuiElement")) addBaseParameters();
}

CMultiStringGuiElement::~CMultiStringGuiElement() { m_wheel.reset(); }

void CMultiStringGuiElement::addBaseParameters()
{
    PanelGuiElement::addBaseParameters();
    addExtraParameters(getParamTable());
}

void CMultiStringGuiElement::addExtraParameters(ParamTable* table)
{
    using P = CMultiStringGuiElement;
    static const CCmdString<P> scrollBar(&P::getScrollBarTemplate, &P::setScrollBarTemplate);
    static const CCmdString<P> textArea(&P::getTextAreaTemplate, &P::setTextAreaTemplate);
    addParameter(table, {"scroll_bar", "Scroll bar template name", PT_STRING}, &scrollBar);
    addParameter(table, {"text_area", "Text area template name", PT_STRING}, &textArea);
}

void CMultiStringGuiElement::targetDestroyed(EventTarget* target)
{
    if (m_scrollBar && static_cast<EventTarget*>(static_cast<GuiElement*>(m_scrollBar)) == target) {
        m_scrollBar = nullptr;
        m_scrollBarPart = nullptr;
    }
    if (m_textPart && static_cast<EventTarget*>(m_textPart) == target) {
        m_textPart = nullptr;
        m_textArea = nullptr;
    }
}

void CMultiStringGuiElement::removeScrollBar()
{
    if (!m_scrollBarPart) return;
    if (m_scrollBar) {
        m_wheel->setScrollBar(nullptr);
        m_scrollBar->removeListener(static_cast<ScrollListener*>(this));
    }
    if (GuiManager* registry = GuiManager::instance()) registry->detachAndDestroyChild(m_scrollBarPart, this);
    m_scrollBarPart = nullptr;
    m_scrollBar = nullptr;
}

void CMultiStringGuiElement::destroyChildren()
{
    if (m_textPart) {
        m_textPart->removeMotionListener(m_wheel.get());
        if (GuiManager* registry = GuiManager::instance()) registry->detachAndDestroyChild(m_textPart, this);
        m_textPart = nullptr;
        m_textArea = nullptr;
    }
    removeScrollBar();
}

void CMultiStringGuiElement::setScrollBarTemplate(const std::string& name)
{
    m_scrollBarTemplate = name;
    if (isTemplate()) return;
    removeScrollBar();
    GuiManager* registry = GuiManager::instance();
    if (!registry) return;
    m_scrollBarPart = registry->createChildElement(this, name, std::string(), "scrollBar", this);
    if (!m_scrollBarPart) return;
    if (m_scrollBarPart->getTypeName() == ScrollBarGuiElement::TypeName) {
        m_scrollBar = dynamic_cast<ScrollBarGuiElement*>(m_scrollBarPart);
        if (m_scrollBar) m_scrollBar->addListener(static_cast<ScrollListener*>(this));
    }
    syncScrollBar();
    m_wheel->setScrollBar(m_scrollBar);
}

void CMultiStringGuiElement::setTextAreaTemplate(const std::string& name)
{
    m_textAreaTemplate = name;
    if (isTemplate()) return;
    GuiManager* registry = GuiManager::instance();
    if (m_textPart) {
        m_textPart->removeMotionListener(m_wheel.get());
        if (registry) registry->detachAndDestroyChild(m_textPart, this);
        m_textPart = nullptr;
        m_textArea = nullptr;
    }
    if (!registry) return;
    m_textPart = registry->createChildElement(this, name, std::string(), "textArea", this);
    if (!m_textPart) return;
    m_textArea = dynamic_cast<TextAreaGuiElement*>(m_textPart);
    m_textPart->setPosition(0, 0);
    setCaption(m_caption);
    m_textPart->addMotionListener(m_wheel.get());
}

void CMultiStringGuiElement::setCaption(const std::wstring& text)
{
    if (m_textArea) {
        m_textArea->setCaption(text);
        m_textArea->setWidth(getWidth());
    }
    m_caption = text;
    if (m_textArea) {
        m_textArea->setFirstVisibleLine(0);
        m_textArea->m_layoutPending = true;
        m_textArea->updateText();
    }
    relayout();
}

std::wstring CMultiStringGuiElement::getCaption() const { return m_textArea ? m_textArea->getCaption() : m_caption; }

void CMultiStringGuiElement::rewrapText()
{
    // A new width wraps the text again now, before anyone reads the line counts.
    m_textArea->m_layoutPending = true;
    m_textArea->updateText();
    m_textArea->update();
}

void CMultiStringGuiElement::syncScrollBar()
{
    if (!m_textArea || !m_scrollBarPart) return;
    const float W = getWidth();
    if (m_textArea->getMaxFirstLine() != 0) {
        m_textArea->setWidth(W - m_scrollBarPart->getWidth() - 1.0f);
        rewrapText();
        m_scrollBarPart->show();
    } else {
        m_textArea->setWidth(W);
        rewrapText();
        m_scrollBarPart->hide();
    }
    const unsigned lines = m_textArea->getLineCount(), maxFirst = m_textArea->getMaxFirstLine();
    if (m_scrollBar)
        m_scrollBar->setScrollRange(m_textArea->getFirstVisibleLine(), lines > maxFirst ? lines - maxFirst : 0, lines);
    m_scrollPosition = int(m_textArea->getFirstVisibleLine());
}

void CMultiStringGuiElement::layoutChildren()
{
    const float W = getWidth(), H = getHeight();
    if (m_scrollBarPart) {
        m_scrollBarPart->setHeight(H);
        m_scrollBarPart->setPosition(W - m_scrollBarPart->getWidth(), 0);
    }
    syncScrollBar();
    if (m_textArea) {
        const float a = m_scrollBarPart && m_scrollBarPart->isVisible() ? m_scrollBarPart->getWidth() + 1.0f : 0.0f;
        m_textArea->setDimensions(W - a, H);
        rewrapText();
    }
}

void CMultiStringGuiElement::scrollChanged(ScrollEvent& event)
{
    const int p = event.scrollPosition, n = event.itemCount;
    const long d = long(m_scrollPosition) - p;
    if (m_textArea) {
        const unsigned first = m_textArea->getFirstVisibleLine();
        if (std::labs(d) != 1) {
            // No steps (no font, so no lines) has no line to jump to.
            const int64_t line = n > 0 && p > 0 ? int64_t(p) * m_textArea->getLineCount() / n : 0;
            m_textArea->setFirstVisibleLine(unsigned(line));
        } else if (d == 1) {
            if (first > 0) m_textArea->setFirstVisibleLine(first - 1);
        } else if (first < m_textArea->getMaxFirstLine()) {
            m_textArea->setFirstVisibleLine(first + 1);
        }
    }
    syncScrollBar();
}

}  // namespace gui_elements
