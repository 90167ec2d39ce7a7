/** @file ModelFileFuzz.cpp Chunked and stream models from arbitrary bytes, loaded into the pools of a recording device. */
#include <cstddef>
#include <cstdint>
#include <vector>

#include "RenderTestSupport.h"
#include "render/files/GeometryFiles.h"
#include "render/model/Model.h"

#ifndef MODEL_NAME
// A build can define another name to run the same bytes under it; the reader below ignores the
// name.
#define MODEL_NAME "fuzz.om"
#endif

// Loads the input as a model through the geometry reader and checks its group and material counts
// and each group's material index. The device and pools are made once, the model anew for each
// input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The static initialiser runs once, and sets the current device before the vertex pool is
    // initialised.
    static rendtest::RecordingDevice* device = [] {
        auto* d = new rendtest::RecordingDevice();  // lives for the whole run, as the pools do
        d->record = false;
        rend::DrawDevice::setCurrent(d);
        rend::VertexPool::init();
        // Each effect file is reported as unreadable, so loading a model never depends on effects
        // on disk.
        rend::Effect::setFileReader([](const std::string&, std::string&) { return false; });
        return d;
    }();
    (void)device;
    rend::setGeometryFileReader([data, size](const std::string&, std::vector<uint8_t>& out) {
        out.assign(data, data + size);
        return true;
    });
    {
        Scene::Model model(MODEL_NAME);
        if (model.load()) {
            if (model.getGroupCount() > Scene::Model::kMaxGroups || model.getMaterialCount() > Scene::Model::kMaxMaterials)
                __builtin_trap();
            for (int g = 0; g < model.getGroupCount(); ++g) {
                const Scene::ModelGroup& group = model.getGroup(g);
                // Both ends are tested because the index is signed: with 3 materials, 0 to 2 pass,
                // while -1 and 3 trap.
                if (group.materialIndex < 0 || group.materialIndex >= model.getMaterialCount()) __builtin_trap();
            }
        }
    }
    rend::setGeometryFileReader(nullptr);
    return 0;
}
