/** @file ColourPicker.h The editor's colour picker: a palette of swatches, a preview, OK and Cancel. */
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "gui/EventListeners.h"

/**
 * A small modal overlay ("EditorColourPicker") of 32 swatches ("EditorColourPickerSwatch0" ..
 * "31": 16 hues, then 16 greys from black to white, the cells of editor_palette.tga), a preview
 * ("EditorColourPickerPreview") and "EditorColourPickerOk" / "EditorColourPickerCancel". OK
 * answers the colour last clicked, Cancel the colour it opened with.
 *
 * Owns: the pending answer. Borrows the elements (the registry's).
 */
class CColourPicker : public gui_elements::ActionListener {
public:
    static constexpr const char* kOverlay = "EditorColourPicker";
    static constexpr int kSwatches = 32;
    using Answer = std::function<void(uint32_t argb)>;

    CColourPicker();
    ~CColourPicker() override;
    CColourPicker(const CColourPicker&) = delete;
    CColourPicker& operator=(const CColourPicker&) = delete;

    void open(uint32_t initial, Answer answer);
    void actionPerformed(ActionEvent* event) override;
    bool isOpen() const { return pending != nullptr; }
    uint32_t getCurrent() const { return current; }
    /// A swatch clicked: it becomes the current colour.
    void chooseSwatch(int index);
    void ok();
    void cancel();

    /// The colour of swatch i (alpha 255).
    static uint32_t swatchColour(int index);

private:
    void finish(uint32_t argb);

    uint32_t initial = 0xFFFFFFFFu;
    uint32_t current = 0xFFFFFFFFu;
    Answer pending;
};
