/** @file MapServices.h What map objects take from the running application and level, in one place. */
#pragma once

#include <string>
#include <vector>

class CSceneManager;
class TiXmlDocument;
class TiXmlElement;

namespace map {

/// The level's scene manager (the tactical host's), else the application's current one, else null.
CSceneManager* sceneManager();
/// The application's step time; without an application the value set with setStepTime (1/30 at first).
float stepTime();
void setStepTime(float seconds);
/// The game is paused (never without an application).
bool isPaused();
/// The map editor runs (the tactical host says so).
bool isEditor();

/**
 * Reads a game file through the file system (the disk when none is mounted) and parses it with
 * the guarded parser; the element "All", or null. `path` is checked first: a name from data that
 * reaches outside the data folder is refused. With `log` a failure writes one "ERROR".
 */
TiXmlElement* loadXmlFile(const std::string& path, TiXmlDocument& document, bool log);
/// Parses XML text with the guarded parser; the element "All", or null.
TiXmlElement* parseXmlText(const std::string& text, TiXmlDocument& document);
/// True when a path from data stays inside the data folder (no "..", no root, no drive).
bool isSafeDataPath(const std::string& path);

/**
 * The texture loader's size divisor and minimum size for the textures of one kind of object while its
 * graphics are made; both are put back to 1 afterwards.
 */
class TextureQualityScope {
public:
    TextureQualityScope(int divisor, int minimum);
    ~TextureQualityScope();
    TextureQualityScope(const TextureQualityScope&) = delete;
    TextureQualityScope& operator=(const TextureQualityScope&) = delete;
};

/// Writes one "ERROR" or "WARNING" entry.
void logError(const std::string& text);
void logWarning(const std::string& text);

}  // namespace map
