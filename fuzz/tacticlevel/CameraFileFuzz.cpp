/** @file CameraFileFuzz.cpp Arbitrary bytes as a map's camera file (".camera"), taken by the battle camera. */
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/attr/AttrXml.h"
#include "tacticlevel/camera/TLCamera.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TLCamera camera("fuzz");
    std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find('\0') != std::string::npos) text.resize(text.find('\0'));
    const AttrHolder tree = Attr::parseXmlText(text.c_str());
    AttrHolder node = tree ? tree.getObjectAttribute("Camera", false) : AttrHolder();
    camera.loadState(node ? node : tree);
    // Whatever the file held, the camera's state writes back as a camera file.
    AttrHolder saved = AttrHolder::createObject("Camera");
    camera.saveState(saved);
    camera.loadState(saved);
    return 0;
}
