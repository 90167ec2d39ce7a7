/** @file StringInterface.h The text provider through which GUI elements translate their captions. */
#pragma once

#include <string>

namespace gui_types {

/**
 * Answers the GUI's requests for translated texts by key. The application
 * hands the toolkit one provider at start-up (the "strings.st" table).
 */
class StringInterface {
public:
    virtual ~StringInterface() = default;
    virtual std::wstring getLocalizedText(const std::wstring& key) = 0;  ///< 16-bit key
    virtual std::wstring getLocalizedText(const std::string& key) = 0;   ///< 8-bit key
    /// Two further queries of the toolkit; the string tables answer them with the empty text.
    virtual std::wstring getLocalizedTooltip(const std::wstring& key) = 0;
    virtual std::wstring getLocalizedTooltip(const std::string& key) = 0;
};

}  // namespace gui_types
