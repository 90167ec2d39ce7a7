/** @file StringTableFuzz.cpp The 16-bit line files: string tables, text records and argument strings from any bytes. */
#include "core/text/ArgStringTable.h"
#include "core/text/StringTable.h"

#include <cstdint>

namespace {
// Receives the pieces of a hypertext and stores none of them: tabs, texts and line breaks answer
// null, and only a picture gets a real object back.
class NullElement : public gui_elements::HyperTextTarget {
public:
    gui_elements::ht_elem::HTBaseWidget* addTab(int) override { return nullptr; }
    gui_elements::ht_elem::HTBaseWidget* addText(const std::string&, const std::wstring&, const std::string&,
                                                 const std::string&, uint32_t, int, const std::string&) override
    {
        return nullptr;
    }
    gui_elements::ht_elem::HTPicShift* addPicture(const std::string&, const std::string&, const std::string&, int,
                                                  int) override { return &shift; }
    gui_elements::ht_elem::HTBaseWidget* addLineBreak() override { return nullptr; }
    // Every addPicture call returns this same member, so its pointers are valid only while the
    // element lives.
    gui_elements::ht_elem::HTPicShift shift;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CStringTable strings;
    // The keys come from the loaded table itself, so each lookup asks for an entry that exists; a
    // refused input skips them.
    if (strings.loadBytes(data, size, "fuzz.st"))
        for (const auto& [key, entry] : strings.entries()) (void)strings.getText(key);

    // Only loading is exercised here: the result is dropped and no record is read back.
    TextRecordTable records;
    records.loadBytes(data, size, "fuzz.stt");

    ArgStringTable args(nullptr);
    if (args.loadBytes(data, size, "fuzz.ast")) {
        NullElement element;
        // The second argument is "a" for every input, whatever was loaded.
        args.fillHyperText(element, "a");
    }
    return 0;
}
