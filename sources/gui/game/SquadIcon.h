/** @file SquadIcon.h One squad icon, shared by the battle's icon bars and the campaign map's: the picture, two bars and a selection frame. */
#pragma once

#include <cstdint>
#include <string>

#include "gui/game/GamePanel.h"

/**
 * One squad icon (the campaign map's icon bars use the same): the icon element with an upright
 * and a lying bar and a selection frame, and what it stands for: the battle's squad by number
 * (0 for none), or the campaign's squad object (null for none), which the icon never reads.
 * Show and hide act on the icon and both bars; the frame keeps its own visibility.
 * A missing element is skipped: the icon then does what it can with the others.
 */
class CSLIcon : public CSLBasePanel {
public:
    CSLIcon(const std::string& icon, const std::string& verticalBar, const std::string& horizontalBar, const std::string& frame);
    void show() override;
    void hide() override;
    /// Both bars set absolutely, held to [0, 1] without the progress bar's usual cap below full.
    void setBars(float vertical, float horizontal);
    void setSelected(bool on);
    bool isSelected() const { return selected; }
    /// The icon element's rectangle in pixels (bounds inclusive); false without the element.
    bool rect(float& left, float& top, float& right, float& bottom) const;
    bool contains(float x, float y) const;
    gui_elements::GuiElement* getFrame() const { return frameElement.get(); }

    uint32_t squad = 0;      ///< the battle's squad number
    void* object = nullptr;  ///< the campaign's squad; the icon never reads it

private:
    gui_elements::ElementRef<> vertical, horizontal, frameElement;
    bool selected = false;
};
