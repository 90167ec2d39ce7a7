/** @file HyperTextTarget.h What a hyper-text GUI element offers to the record filler. */
#pragma once

#include <cstdint>
#include <string>

namespace gui_elements {

namespace ht_elem {
/// The part of a widget the filler writes: an offset of a picture in its line.
struct HTPicShift {
    float shiftX = 0.0f;
    float shiftY = 0.0f;
};
class HTBaseWidget;  ///< a widget of the GUI's hyper-text element (the GUI defines it)
}  // namespace ht_elem

/**
 * The operations of the GUI's hyper-text element that rich texts are built
 * with. The core fills any element through this interface, so it needs no
 * GUI code; the toolkit's HyperTextGuiElement implements it.
 */
class HyperTextTarget {
public:
    virtual ~HyperTextTarget() = default;
    // The add operations answer the widget they appended, or null.
    virtual ht_elem::HTBaseWidget* addTab(int width) = 0;
    /// Adds nothing for an empty text; colour is packed ARGB.
    virtual ht_elem::HTBaseWidget* addText(const std::string& name, const std::wstring& text, const std::string& font,
                         const std::string& reference, uint32_t colour, int indent, const std::string& shadow) = 0;
    /// The new picture widget's shift, or null when none was made.
    virtual ht_elem::HTPicShift* addPicture(const std::string& name, const std::string& picture,
                                            const std::string& reference, int width, int height) = 0;
    virtual ht_elem::HTBaseWidget* addLineBreak() = 0;
};

}  // namespace gui_elements
