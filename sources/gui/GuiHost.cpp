/** @file GuiHost.cpp The current GUI host and its defaults. */
#include "gui/GuiHost.h"

#include "platform/Clock.h"

namespace gui_elements {

namespace {

// Keeps a plain, non-owning pointer to the installed host; current() falls back to a default host
// built on first use.
GuiHost* s_current = nullptr;

GuiHost& defaultHost()
{
    static GuiHost host;
    return host;
}

}  // namespace

GuiHost::~GuiHost()
{
    if (s_current == this) s_current = nullptr;
}

GuiHost& GuiHost::current() { return s_current ? *s_current : defaultHost(); }

GuiHost* GuiHost::install(GuiHost* host)
{
    GuiHost* previous = s_current;
    s_current = host;
    return previous;
}

void GuiHost::setViewportSize(int width, int height)
{
    // An unchanged size must not raise the flag: setting 1024 × 768 on a new host leaves it false.
    if (width == m_viewportWidth && height == m_viewportHeight) return;
    m_viewportWidth = width;
    m_viewportHeight = height;
    m_viewportChanged = true;
}

uint32_t GuiHost::nowMs() const { return plat::processMs(); }

}  // namespace gui_elements
