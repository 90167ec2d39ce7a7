/** @file SLMsgBox.h The strategic layer's small modal message box: two captions, a picture, rich text, two close buttons. */
#pragma once

#include "core/memory/Singleton.h"
#include "gui/EventListeners.h"

#include <string>

namespace gui_elements {
class Overlay;
}

/**
 * The box that bonus events and historical messages open over the map. Each show replaces the
 * captions, the background picture and the text, and holds the modal state until a close button
 * is pressed (the state then goes back to the overlay that had it).
 *
 * Borrows: the overlay "SLMsgBoxOverlay" and its elements (missing ones are skipped).
 * Lifetime: one instance, made by the strategic layer.
 */
class SLMsgBox : public OCC::Singleton<SLMsgBox>, public gui_elements::ActionListener {
public:
    SLMsgBox();
    ~SLMsgBox() override;
    SLMsgBox(const SLMsgBox&) = delete;
    SLMsgBox& operator=(const SLMsgBox&) = delete;

    void show(const std::wstring& caption1, const std::wstring& caption2, const std::wstring& text,
              const std::wstring& attributes, const std::string& backgroundMaterial, bool relayout);
    /// The body from a record text and its attribute block; relayout lays it out at once.
    void setText(const std::wstring& text, const std::wstring& attributes, bool relayout);
    void close();
    void actionPerformed(ActionEvent* event) override;

    bool isShown() const;

private:
    gui_elements::Overlay* overlay = nullptr;
};
