/** @file CSLMiddlePanelBase.h The base of the middle panel's pages and sub-pages: one element shown and hidden, a foreign-view flag, a per-frame refresh. */
#pragma once

#include "gui/EventListeners.h"
#include "gui/game/ElementRef.h"

#include <string>

/**
 * One page of the middle panel (or a sub-page of one). show(foreignView) shows the page element
 * and refreshes it at once; foreign view means the page shows another player's object for
 * information only (a spy's full evaluation), so derived pages disable their controls. Update is
 * the per-frame refresh while the page is the current one.
 *
 * Borrows: the page element and the companion element (the registry's; a missing one is skipped).
 */
class CSLMiddlePanelBase : public gui_elements::ActionListener, public gui_elements::MouseListener {
public:
    explicit CSLMiddlePanelBase(gui_elements::GuiElement* page);
    /// The page element looked up by name (none when the scripts lack it).
    explicit CSLMiddlePanelBase(const std::string& pageName);
    ~CSLMiddlePanelBase() override;
    CSLMiddlePanelBase(const CSLMiddlePanelBase&) = delete;
    CSLMiddlePanelBase& operator=(const CSLMiddlePanelBase&) = delete;

    void actionPerformed(ActionEvent*) override {}
    virtual void show(bool foreignView);
    virtual void hide();
    virtual void Update() {}

    void mouseClicked(gui_elements::MouseEvent&) override {}
    void mouseEntered(gui_elements::MouseEvent&) override {}
    void mouseExited(gui_elements::MouseEvent&) override {}
    void mousePressed(gui_elements::MouseEvent&) override {}
    void mouseReleased(gui_elements::MouseEvent&) override {}

    bool isShown() const { return shown; }
    bool isForeignView() const { return foreignView; }
    gui_elements::GuiElement* getPageElement() const { return page.get(); }

protected:
    void setCompanion(gui_elements::GuiElement* element) { companion.reset(element); }

    gui_elements::ElementRef<> page;
    gui_elements::ElementRef<> companion;
    bool shown = true;
    bool foreignView = false;
};
