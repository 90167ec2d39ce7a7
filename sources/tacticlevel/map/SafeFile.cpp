/** @file SafeFile.cpp Writing to a temporary file and renaming it over the target. */
#include "tacticlevel/map/SafeFile.h"

#include <tinyxml.h>

#include "core/attr/AttrXml.h"
#include "platform/Files.h"

namespace {

// The last step of the writers here: `written` is the outcome of filling `temp`, and the short
// circuit keeps a failed write from ever reaching the rename.
bool finish(const std::string& temp, const std::string& path, bool written)
{
    if (written && plat::renameFile(temp, path)) return true;
    plat::deleteFile(temp);
    return false;
}

}  // namespace

// "a.mpa" gives "a.mpa.tmp". The name is the same at each call, so two saves of one path must not
// overlap.
std::string ReplacingTempName(const std::string& path) { return path + ".tmp"; }

bool WriteFileReplacing(const std::string& path, const void* data, size_t size)
{
    const std::string temp = ReplacingTempName(path);
    return finish(temp, path, plat::writeFile(temp, data, size));
}

bool SaveTreeReplacing(const std::string& path, const AttrHolder& root)
{
    const std::string temp = ReplacingTempName(path);
    return finish(temp, path, Attr::saveToXmlFile(temp.c_str(), root, false, true));
}

bool SaveXmlReplacing(const std::string& path, const TiXmlDocument& document)
{
    TiXmlPrinter printer;
    document.Accept(&printer);
    // The whole document is text in memory before any file is opened.
    const std::string text = printer.Str();
    return WriteFileReplacing(path, text.data(), text.size());
}
