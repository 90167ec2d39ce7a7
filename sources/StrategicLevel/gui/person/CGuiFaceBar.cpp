/** @file CGuiFaceBar.cpp Showing a count of faces. */
#include "StrategicLevel/gui/person/CGuiFaceBar.h"

#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "gui/GuiElement.h"

// Finds the ten faces by name once, then switches their visibility or picture through the stored
// references; without a container they stay empty and both setters do nothing.
CGuiFaceBar::CGuiFaceBar(gui_elements::GuiElement* c)
{
    container.reset(c);
    if (!c) return;
    for (int i = 0; i < kFaces; ++i) faces[size_t(i)].reset(slgui::element(c->getName() + "/face" + std::to_string(i + 1)));
}

void CGuiFaceBar::setCount(int n)
{
    // As unsigned, -1 becomes huge and fails like 11.
    if (unsigned(n) > unsigned(kFaces)) return;
    for (int i = 0; i < kFaces; ++i)
        if (gui_elements::GuiElement* f = faces[size_t(i)].get()) f->setVisible(i < n);
}

void CGuiFaceBar::setFacesMaterial(const std::string& picture)
{
    for (auto& f : faces)
        if (f) f->setMaterialName(picture);
}
