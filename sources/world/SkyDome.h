/** @file SkyDome.h The sky: a dome mesh that travels with the camera, drawn with its own near and far planes. */
#pragma once

#include <string>

#include "render/model/MeshFile.h"
#include "render/objects/RenderObject.h"

class CObjFileRenderObject;

/**
 * Draws the dome mesh centred on the eye and sunk 500 units below it, with near 1 and far 10000,
 * so the game camera's far plane never clips the sky. The camera's planes and the frame's matrices
 * are put back afterwards. Without `w_bgShowSkydome` no mesh is made and nothing is drawn.
 *
 * Owns nothing itself: the dome mesh object sits in render list 1 and belongs to the scene manager,
 * flagged so that the list does not draw it a second time.
 */
class SkyDomeRO : public CRenderObject {
public:
    static constexpr int32_t kKind = 9;
    static constexpr const char* kMeshFolder = "Data\\Misc\\SkyDome\\";
    static constexpr const char* kMeshFile = "SkyDome.obj";
    static constexpr float kNear = 1.0f, kFar = 10000.0f, kSink = 500.0f;

    explicit SkyDomeRO(CSceneManager* sceneManager);
    ~SkyDomeRO() override;

    void Render_cam(CBaseCamera* camera) override;
    void Render(rend::SemanticEffect*) override {}
    gfx::HRESULT RestoreDeviceObjects(gfx::Device*) override { return 0; }
    gfx::HRESULT InvalidateDeviceObjects() override { return 0; }
    bool isInFrustum(CBaseCamera*) override { return true; }

    CObjFileRenderObject* mesh() const { return m_mesh; }

private:
    CObjFileRenderObject* m_mesh = nullptr;
};

/// A dome of `rings` x `segments` quads (radius r, open at the bottom), coloured from horizon to zenith.
MeshFile::Data makeSkyDomeMesh(float radius, int rings, int segments, uint32_t horizon, uint32_t zenith,
                               const std::string& texture);
