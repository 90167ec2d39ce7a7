/** @file CSLMiddlePanelBase.cpp Showing, hiding and refreshing a middle-panel page. */
#include "StrategicLevel/gui/CSLMiddlePanelBase.h"

#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "gui/GuiElement.h"

// Shows and hides one page element together with the shown and foreign-view flags. show sets both
// flags before it calls the virtual Update, so a derived page's refresh already reads the new
// state; the destructor also hides the companion.
CSLMiddlePanelBase::CSLMiddlePanelBase(gui_elements::GuiElement* element) { page.reset(element); }

CSLMiddlePanelBase::CSLMiddlePanelBase(const std::string& pageName) : CSLMiddlePanelBase(slgui::element(pageName)) {}

CSLMiddlePanelBase::~CSLMiddlePanelBase()
{
    shown = foreignView = false;
    if (page) page->hide();
    if (companion) companion->hide();
}

void CSLMiddlePanelBase::show(bool foreign)
{
    foreignView = foreign;
    shown = true;
    if (page) page->show();
    Update();
}

void CSLMiddlePanelBase::hide()
{
    foreignView = shown = false;
    if (page) page->hide();
}
