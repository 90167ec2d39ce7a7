/** @file MapServices.cpp The application, level and file services map objects use. */
#include "map/objects/MapServices.h"

#include "app/CBrenmoor.h"
#include "core/attr/XmlParsing.h"
#include "core/diag/LogStream.h"
#include "core/text/StringUtils.h"
#include "engine/vfs/VFSManager.h"
#include "map/TacticHost.h"
#include "render/device/Texture.h"

#include <tinyxml.h>

namespace map {

namespace {
// Read only while there is no application; with one, setStepTime has no visible effect.
float g_stepTime = 1.0f / 30.0f;
}

CSceneManager* sceneManager()
{
    // A tactical host that has no scene manager yet does not end the search; the application is
    // asked next.
    if (TacticHost* host = TacticHost::get())
        if (CSceneManager* s = host->getSceneManager()) return s;
    if (CBrenmoor* app = CBrenmoor::getInstance()) return app->GetCurrentSceneManager();
    return nullptr;
}

float stepTime()
{
    if (CBrenmoor* app = CBrenmoor::getInstance()) return app->GetFrameStep();
    return g_stepTime;
}

void setStepTime(float seconds) { g_stepTime = seconds; }

bool isPaused()
{
    CBrenmoor* app = CBrenmoor::getInstance();
    return app && app->isPaused();
}

bool isEditor()
{
    TacticHost* host = TacticHost::get();
    return host && host->isEditor();
}

bool isSafeDataPath(const std::string& path)
{
    if (path.empty()) return false;
    // A colon is refused anywhere, which covers "C:\x" and "C:x" alike.
    if (path[0] == '/' || path[0] == '\\' || path.find(':') != std::string::npos) return false;
    // Only a whole part equal to ".." is refused: "Data/../x" fails, while "Data/a..b" passes.
    for (const std::string& part : SplitString(path, "/\\"))
        if (part == "..") return false;
    return true;
}

TiXmlElement* parseXmlText(const std::string& text, TiXmlDocument& document)
{
    std::string reason;
    if (!core::parseXml(document, text.c_str(), &reason)) return nullptr;
    // The element belongs to the document, so the caller must keep the document alive while using
    // it.
    return document.FirstChildElement("All");
}

TiXmlElement* loadXmlFile(const std::string& path, TiXmlDocument& document, bool log)
{
    if (!isSafeDataPath(path)) {
        if (log) logError("Cannot load xml file: " + path + " (outside the data folder)");
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    if (!VFS::readGameFile(path, bytes)) {
        if (log) logError("Cannot load xml file: " + path);
        return nullptr;
    }
    // The copy into a string supplies the closing zero that c_str() promises and the raw bytes
    // lack.
    std::string text(bytes.begin(), bytes.end());
    std::string reason;
    if (!core::parseXml(document, text.c_str(), &reason)) {
        if (log) logError("Cannot load xml file: " + path + (reason.empty() ? std::string() : " (" + reason + ")"));
        return nullptr;
    }
    document.SetValue(path);
    TiXmlElement* all = document.FirstChildElement("All");
    // The document stays parsed and filled in this case; only the returned element is null.
    if (!all && log) logError("Cannot find <All> node In Xml file: " + path);
    return all;
}

TextureQualityScope::TextureQualityScope(int divisor, int minimum)
{
    // These are globals read outside this class. The destructor sets 1 rather than the earlier
    // values, so when scopes nest, the outer one's values end with the inner one.
    TextureSizeDivisor = divisor;
    TextureMinimumSize = minimum;
}

TextureQualityScope::~TextureQualityScope()
{
    TextureSizeDivisor = 1;
    TextureMinimumSize = 1;
}

void logError(const std::string& text)
{
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << text;
    OCC::LogStream::endl(log);
}

void logWarning(const std::string& text)
{
    std::ostream& log = OCC::LogStream::beginEntry("WARNING");
    log << text;
    OCC::LogStream::endl(log);
}

}  // namespace map
