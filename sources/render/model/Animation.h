/** @file Animation.h Baked skeletal animations, rigid movement curves, and the container that shares them by name. */
#pragma once

#include "core/maths/Matrix.h"
#include "core/memory/ResourceMgr.h"
#include "core/memory/Singleton.h"
#include "render/model/AnimationFile.h"
#include "render/model/SkinnedMesh.h"

#include <cstdint>
#include <string>
#include <vector>

/**
 * The skinning matrix of one key before the bone's offset: the key's rotation and position
 * (column vectors), every element times the scale, the third row negated (z mirrored into
 * the scene's frame), transposed for the device's row vectors.
 */
Matrix4 animationKeyMatrix(const Vector3& position, const Quaternion& rotation, float scale);

/**
 * A skeletal animation baked against one skinned mesh: for every frame a visibility flag
 * and the final skinning matrix of every bone (offset × key matrix), so that playing it only
 * picks a block of matrices. Frames are not interpolated.
 *
 * A file that stops early or claims more frames than its bytes hold, with a name over 511
 * bytes, a number that is not finite or no frames at all is refused with one ERROR naming
 * the file and the reason; a bone count other than the mesh's is refused with the mesh's
 * name and " different bones count in mesh and animation, failed in
 * CSkinnedMeshAnimation::create()". Keys that name a bone the mesh does not have are skipped
 * (one WARNING per file); a bone a frame leaves out keeps the identity (its bind pose); a
 * bone listed twice takes its later key.
 *
 * Owns: its frames; a reference on its mesh, so the mesh outlives it.
 */
class CSkinnedMeshAnimation : public Resource {
public:
    CSkinnedMeshAnimation(const std::string& name, const SkinnedMeshPtr& mesh);
    ~CSkinnedMeshAnimation() override;

    bool load() override;
    void unload() override;
    /// Builds the frames from a file's bytes; false (with an ERROR) for a refused file.
    bool create(const uint8_t* data, size_t size);

    int32_t getFrameCount() const { return int32_t(m_visible.size()); }
    /// False for a frame out of range.
    bool isFrameVisible(int32_t frame) const;
    /// The getBoneCount() matrices of the frame; null for a frame out of range.
    const Matrix4* getFrameMatrices(int32_t frame) const;
    /// One bone's matrix of one frame; null out of range.
    const Matrix4* getMatrix(int32_t frame, int32_t bone) const;
    int32_t getBoneCount() const { return m_mesh ? m_mesh->getBoneCount() : 0; }
    /**
     * The key's pose of a bone in the scene's frame, column vectors (translation in the fourth
     * column): rotation mirrored in z, translation (s·x, s·y, -s·z). Identity without a mesh
     * or out of range.
     */
    void getBonePose(Matrix4& out, int32_t frame, int32_t bone) const;

    const SkinnedMeshPtr& getMesh() const { return m_mesh; }
    bool variant = false;  ///< set by owners that play this as one of several random variants

private:
    bool refuse(const std::string& reason);

    std::vector<uint8_t> m_visible;
    std::vector<Matrix4> m_matrices;  ///< frame f, bone b at f × bones + b
    SkinnedMeshPtr m_mesh;
};

/**
 * A rigid movement track: one transform (column vectors, translation in the fourth column,
 * z mirrored into the scene's frame) and one flag per key. A file that stops early, claims
 * more keys than it holds, has no keys or holds a number that is not finite is refused with
 * one ERROR naming it.
 */
class CCurve : public Resource {
public:
    CCurve(const std::string& name, float scale);
    ~CCurve() override;

    bool load() override;
    void unload() override;
    /// Reads the keys from a file's bytes; false (with an ERROR) for a refused file.
    bool read(const uint8_t* data, size_t size);
    /// The key of one record: rotation Rz(a3)·Ry(a2)·Rx(a1) mirrored in z, translation (x, y, -z) × scale.
    static Matrix4 makeKey(const CurveFile::Key& record, float scale, bool& flag);

    int32_t getKeyCount() const { return int32_t(m_keys.size()); }
    /// Key i (below the key count; the identity otherwise).
    const Matrix4& getKeyMatrix(int32_t i) const;
    bool getKeyFlag(int32_t i) const;
    float getScale() const { return m_scale; }

private:
    bool refuse(const std::string& reason);

    struct Key {
        Matrix4 matrix;
        bool flag = false;
    };
    std::vector<Key> m_keys;
    float m_scale;
};

using AnimationPtr = OCC::SmartPtr<CSkinnedMeshAnimation>;
using CurvePtr = OCC::SmartPtr<CCurve>;

/**
 * Creates, loads and shares animations and curves by name. A name is built once, for the
 * first mesh (or scale) it is asked with; later requests get that object whatever they pass.
 * A resource that fails to load is removed again, so the caller gets an empty handle.
 *
 * Owns: its registrations. Lifetime: made at engine start-up, destroyed at shut-down.
 */
class AnimationContainer : public ResourceMgr, public OCC::Singleton<AnimationContainer> {
public:
    AnimationContainer() = default;
    ~AnimationContainer() override;

    AnimationPtr getAnimation(const std::string& name, const SkinnedMeshPtr& mesh);
    AnimationPtr createAnimation(const std::string& name, const SkinnedMeshPtr& mesh);
    CurvePtr getCurve(const std::string& name, float scale);
    CurvePtr createCurve(const std::string& name, float scale);

private:
    bool keepIfLoaded(const ResourcePtr& resource);
};
