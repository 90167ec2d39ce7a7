/** @file CGuiFaceBar.h A row of up to ten face pictures that shows a count of them (the city window's moods and levels). */
#pragma once

#include "gui/EventListeners.h"
#include "gui/game/ElementRef.h"

#include <array>

/**
 * The ten faces "<container>/face1" … "/face10" laid out by the scripts: setCount shows the first n
 * and hides the rest, setFacesMaterial gives all one picture. The bar reacts to no event.
 * A face the scripts leave out is skipped. Borrows: the container and the faces (the registry's).
 */
class CGuiFaceBar : public gui_elements::ActionListener, public gui_elements::MouseListener {
public:
    static constexpr int kFaces = 10;

    explicit CGuiFaceBar(gui_elements::GuiElement* container);
    /// Nothing happens for n above 10 (a negative n counts as above).
    void setCount(int n);
    void setFacesMaterial(const std::string& picture);
    gui_elements::GuiElement* face(int i) const { return i >= 0 && i < kFaces ? faces[size_t(i)].get() : nullptr; }

    void actionPerformed(ActionEvent*) override {}
    void mouseClicked(gui_elements::MouseEvent&) override {}
    void mouseEntered(gui_elements::MouseEvent&) override {}
    void mouseExited(gui_elements::MouseEvent&) override {}
    void mousePressed(gui_elements::MouseEvent&) override {}
    void mouseReleased(gui_elements::MouseEvent&) override {}

private:
    gui_elements::ElementRef<> container;
    std::array<gui_elements::ElementRef<>, kFaces> faces;
};
