/** @file LandBrush.cpp Brush images and the brush list file. */
#include "world/LandBrush.h"


#include "core/attr/XmlParsing.h"
#include "core/attr/XmlValues.h"
#include "engine/vfs/VFSManager.h"
#include "render/device/RenderLog.h"
#include "world/TgaImage.h"

bool LandBrush::LoadImage(const std::string& path)
{
    // The image is read into a local first, so a failed load returns before any member changes.
    TgaImage image;
    if (!image.Load(path)) return false;
    name = path;
    width = image.width();
    height = image.height();
    // Rounds towards the lower index for even sizes: a width of 4 gives column 1, the first of the
    // two middle columns.
    centreColumn = width / 2 - 1;
    centreRow = height / 2 - 1;
    weights.resize(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < weights.size(); ++i) {
        const uint32_t p = image.pixels()[i];
        // Averages the three low bytes and ignores the top one, so alpha has no effect and the
        // order of the colour channels does not matter. The division is on integers: 255, 255 and
        // 254 sum to 764 and give 254, a weight of about 0.996.
        const int grey = ((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) / 3;
        weights[i] = grey / 255.0f;
    }
    return true;
}

LandBrush LandBrush::makeDefault()
{
    LandBrush b;
    b.width = b.height = 4;
    b.name = "Default square 3";
    b.centreColumn = b.centreRow = 1;
    b.weights = {0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0};
    return b;
}

bool AddBrushFromImage(LandBrushList& list, const std::string& imagePath)
{
    auto brush = std::make_unique<LandBrush>();
    if (!brush->LoadImage(imagePath)) return false;
    list.push_back(std::move(brush));
    return true;
}

bool LoadBrushList(LandBrushList& list, const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (!VFS::readGameFile(path, bytes)) return false;
    // The parser is given a bare character pointer without a length, so the text needs a
    // terminating zero.
    bytes.push_back(0);
    TiXmlDocument doc;
    std::string error;
    if (!core::parseXml(doc, reinterpret_cast<const char*>(bytes.data()), &error)) {
        rend::logEntry("ERROR", "LoadBrushList: \"" + path + "\" is no brush list: " + error);
        return false;
    }
    const TiXmlElement* root = doc.FirstChildElement("Brushes");
    if (!root) return false;
    for (const TiXmlElement* e = root->FirstChildElement("Brush"); e; e = e->NextSiblingElement("Brush")) {
        const std::string name = LoadStringFromXml(e, "Name", "");
        const std::string tga = LoadStringFromXml(e, "Tga", "");
        // Stops at the first entry without an image or with an unreadable one; later entries are
        // not tried.
        if (tga.empty() || !AddBrushFromImage(list, tga)) return false;
        // Loading named the brush after its image path; the listed name replaces that, and is
        // empty when the entry has none.
        list.back()->name = name;
    }
    return true;
}

const LandBrush* FindBrush(const LandBrushList& list, const std::string& name)
{
    for (const auto& b : list)
        if (b->name == name) return b.get();
    return nullptr;
}
