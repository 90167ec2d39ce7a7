/** @file Animation.cpp Baking skeletal animations, reading movement curves, and sharing both by name. */

#include "render/model/Animation.h"

#include "core/diag/LogStream.h"
#include "core/maths/MathUtil.h"
#include "render/model/MeshFile.h"
#include "render/files/GeometryFiles.h"

#include <cmath>
#include <sstream>

namespace {

bool isFinite(const Quaternion& q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

// Comes to 32 bytes, the size of a key whose name is empty. With the 12 bytes below it gives
// create the least a frame can take.
constexpr size_t kKeyFixedBytes = 4 + 7 * 4;  ///< name length, position, rotation
constexpr size_t kFrameFixedBytes = 4 + 8;    ///< visibility, unused

}  // namespace

// The translation is written before the scaling, so it is scaled along with the rotation. With
// position (1, 2, 3) and scale 2 the fourth column becomes 2, 4, 6, the negated third row turns
// the 6 into -6, and the transposition moves these values to the fourth row. getBonePose undoes
// these steps in reverse, so a change here needs one there.
Matrix4 animationKeyMatrix(const Vector3& position, const Quaternion& rotation, float scale)
{
    Matrix4 m;
    rotation.toMatrix4(m);
    m.m[0][3] = position.x;
    m.m[1][3] = position.y;
    m.m[2][3] = position.z;
    m = m.scaled(scale);
    for (float& e : m.m[2]) e = -e;
    return m.transposed();
}

// --- CSkinnedMeshAnimation

CSkinnedMeshAnimation::CSkinnedMeshAnimation(const std::string& name, const SkinnedMeshPtr& mesh) : Resource(name), m_mesh(mesh)
{
}

CSkinnedMeshAnimation::~CSkinnedMeshAnimation() = default;

bool CSkinnedMeshAnimation::load()
{
    if (m_loaded) return true;
    std::vector<uint8_t> bytes;
    if (!rend::readGeometryFile(getName(), bytes)) return false;  // a missing file leaves it unloaded
    if (!create(bytes.data(), bytes.size())) return false;
    m_loaded = true;
    // Counts the baked matrices and one visibility byte per frame; the mesh is shared and not
    // included.
    m_size = int32_t(m_matrices.size() * sizeof(Matrix4) + m_visible.size());
    return true;
}

void CSkinnedMeshAnimation::unload()
{
    // With the flags gone getFrameCount is 0, so the getters answer false or null. Pointers handed
    // out earlier by getFrameMatrices or getMatrix no longer hold. The mesh reference stays, so
    // load can bake again.
    m_visible.clear();
    m_visible.shrink_to_fit();
    m_matrices.clear();
    m_matrices.shrink_to_fit();
    m_loaded = false;
}

// Always returns false, so a failing step can log and leave in one statement.
bool CSkinnedMeshAnimation::refuse(const std::string& reason)
{
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << "CSkinnedMeshAnimation::create: animation \"" << getName() << "\" " << reason << "; not loaded";
    OCC::LogStream::endl(log);
    return false;
}

bool CSkinnedMeshAnimation::create(const uint8_t* data, size_t size)
{
    if (!m_mesh) return refuse("has no skinned mesh to be built for");
    const SkinnedMesh& mesh = *m_mesh;
    const int32_t B = mesh.getBoneCount();
    MeshFile::Reader r(data, size);
    const int32_t format = r.readI32();
    // Only this format stores a bone count. For any other format value the mesh's own count is
    // assumed, and the comparison below then passes.
    const int32_t fileBones = format == AnimationFile::kFormatWithBoneCount ? r.readI32() : B;
    if (r.ranShort()) return refuse("ends inside its header");
    if (fileBones != B) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << mesh.getName() << " different bones count in mesh and animation, failed in CSkinnedMeshAnimation::create()"
            << " (animation \"" << getName() << "\" has " << fileBones << ", the mesh " << B << ")";
        OCC::LogStream::endl(log);
        return false;
    }
    const int32_t F = r.readI32();
    if (r.ranShort()) return refuse("ends before its frame count");
    const size_t frameBytes = kFrameFixedBytes + size_t(B) * kKeyFixedBytes;
    // Dividing the remaining bytes avoids a product that could overflow, and it bounds the
    // allocations below by the file's real size. With 2 bones a frame takes at least 12 + 2 × 32 =
    // 76 bytes, so 760 remaining bytes admit at most 10 frames. Names add to that, so the loop
    // must still check for a short file.
    if (F <= 0 || size_t(F) > r.remaining() / frameBytes) {
        std::ostringstream s;
        if (F <= 0) s << "has " << F << " frames";
        else s << "claims " << F << " frames of at least " << frameBytes << " bytes but " << r.remaining() << " bytes remain";
        return refuse(s.str());
    }

    // Bones a frame leaves out keep the identity: the bind pose, never stale memory.
    std::vector<uint8_t> visible(static_cast<size_t>(F));
    // Frames are baked into local vectors and moved to the members only at the end, so a file
    // refused halfway leaves the object's earlier frames untouched.
    std::vector<Matrix4> matrices(static_cast<size_t>(F) * size_t(B), Matrix4::identity());
    const std::vector<SkinnedBone>& bones = mesh.getBones();
    bool warned = false;
    std::string name;
    for (int32_t f = 0; f < F; ++f) {
        const float visibility = r.readFloat();
        visible[size_t(f)] = visibility != 0.0f;
        uint8_t unused[8];
        // Read only to move the reader on to the first key.
        r.readBytes(unused, sizeof unused);
        for (int32_t k = 0; k < B; ++k) {
            const int32_t n = r.readI32();
            // Checked before the string is sized, so a damaged length cannot ask for a huge
            // buffer. The negative test comes first because the cast would turn -1 into a very
            // large number.
            if (n < 0 || size_t(n) > AnimationFile::kMaxBoneName) {
                return refuse("frame " + std::to_string(f) + " key " + std::to_string(k) + " has a name of " +
                              std::to_string(n) + " bytes (at most " + std::to_string(AnimationFile::kMaxBoneName) + ")");
            }
            name.assign(size_t(n), '\0');
            r.readBytes(name.data(), size_t(n));
            const Vector3 position = r.readVector3();
            Quaternion rotation;
            rotation.x = r.readFloat();
            rotation.y = r.readFloat();
            rotation.z = r.readFloat();
            rotation.w = r.readFloat();
            // Asked once per key, after all its reads and before any value is used, so what a
            // short read left behind never reaches the matrices.
            if (r.ranShort()) return refuse("ends inside frame " + std::to_string(f) + " of " + std::to_string(F));
            if (!isFinite(position) || !isFinite(rotation))
                return refuse("frame " + std::to_string(f) + " key \"" + name + "\" holds a number that is not finite");
            // The slot comes from the name, not from the key's place in the frame: k only counts
            // keys, so a file may list the bones in any order.
            const int32_t b = mesh.getBoneIndex(name);
            if (b < 0) {
                if (!warned) {
                    std::ostream& log = OCC::LogStream::beginEntry("WARNING");
                    log << "CSkinnedMeshAnimation::create: animation \"" << getName() << "\" frame " << f << " names bone \""
                        << name << "\" that mesh \"" << mesh.getName() << "\" does not have; such keys are skipped";
                    OCC::LogStream::endl(log);
                    warned = true;
                }
                continue;
            }
            const Matrix4 key = animationKeyMatrix(position, rotation, mesh.getScale());
            // With 2 bones, frame 3 and bone 1 land at 3 × 2 + 1 = 7. The offset stands on the
            // left because the device multiplies row vectors, so a vertex meets the offset first
            // and the key second.
            matrices[size_t(f) * size_t(B) + size_t(b)] = bones[size_t(b)].offsetMatrix * key;
        }
    }
    m_visible = std::move(visible);
    m_matrices = std::move(matrices);
    return true;
}

bool CSkinnedMeshAnimation::isFrameVisible(int32_t frame) const
{
    return frame >= 0 && frame < getFrameCount() && m_visible[size_t(frame)] != 0;
}

const Matrix4* CSkinnedMeshAnimation::getFrameMatrices(int32_t frame) const
{
    if (frame < 0 || frame >= getFrameCount()) return nullptr;
    return m_matrices.data() + size_t(frame) * size_t(getBoneCount());
}

const Matrix4* CSkinnedMeshAnimation::getMatrix(int32_t frame, int32_t bone) const
{
    // The bone needs its own test, because an index too high would still fall inside the array:
    // with 2 bones, bone 2 of frame 0 is bone 0 of frame 1. Without a mesh the count is 0 and each
    // request ends here.
    if (bone < 0 || bone >= getBoneCount()) return nullptr;
    const Matrix4* block = getFrameMatrices(frame);
    return block ? block + bone : nullptr;
}

void CSkinnedMeshAnimation::getBonePose(Matrix4& out, int32_t frame, int32_t bone) const
{
    // Set first, so each early return below leaves the identity in out.
    out = Matrix4::identity();
    const Matrix4* m = getMatrix(frame, bone);
    if (!m) return;
    const float s = m_mesh->getScale();
    Matrix4 bind;
    // The baked matrix is offset × key, so the offset's inverse on the left gives the key back. An
    // offset that cannot be inverted leaves the identity.
    if (!m_mesh->getBones()[size_t(bone)].offsetMatrix.inverse(bind)) return;
    // Undo the bake: the key's matrix M of the file, column vectors.
    Matrix4 key = (bind * *m).transposed();
    for (float& e : key.m[2]) e = -e;
    key = key.scaled(1.0f / s);
    out = key;
    // Mirroring z on both sides of a rotation flips the elements with exactly one index of 2;
    // m[2][2] would flip twice and so keeps its sign.
    out.m[0][2] = -key.m[0][2];
    out.m[1][2] = -key.m[1][2];
    out.m[2][0] = -key.m[2][0];
    out.m[2][1] = -key.m[2][1];
    // The scale was divided out of the whole matrix above and returns on the translation alone, so
    // the rotation stays unscaled. Position (1, 2, 3) with scale 2 gives (2, 4, -6).
    out.m[0][3] = s * key.m[0][3];
    out.m[1][3] = s * key.m[1][3];
    out.m[2][3] = -s * key.m[2][3];
    // Written outright, so rounding from the inverse and the products does not remain in the last
    // row.
    out.m[3][0] = out.m[3][1] = out.m[3][2] = 0.0f;
    out.m[3][3] = 1.0f;
}

// --- CCurve

CCurve::CCurve(const std::string& name, float scale) : Resource(name), m_scale(scale) {}

CCurve::~CCurve() = default;

bool CCurve::load()
{
    if (m_loaded) return true;
    std::vector<uint8_t> bytes;
    if (!rend::readGeometryFile(getName(), bytes)) return false;
    if (!read(bytes.data(), bytes.size())) return false;
    m_loaded = true;
    m_size = int32_t(m_keys.size() * sizeof(Key));
    return true;
}

void CCurve::unload()
{
    m_keys.clear();
    m_keys.shrink_to_fit();
    m_loaded = false;
}

bool CCurve::refuse(const std::string& reason)
{
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << "CCurve::read: curve \"" << getName() << "\" " << reason << "; not loaded";
    OCC::LogStream::endl(log);
    return false;
}

Matrix4 CCurve::makeKey(const CurveFile::Key& k, float scale, bool& flag)
{
    constexpr float kDegrees = 3.14159265358979323846f / 180.0f;
    Matrix3 r;
    r.fromEulerAnglesZYX(k.angles.z * kDegrees, k.angles.y * kDegrees, k.angles.x * kDegrees);
    Matrix4 m = Matrix4::identity();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m.m[i][j] = r.m[i][j];
    // The same z mirror as in getBonePose, so curve keys and bone poses share one frame.
    m.m[0][2] = -m.m[0][2];
    m.m[1][2] = -m.m[1][2];
    m.m[2][0] = -m.m[2][0];
    m.m[2][1] = -m.m[2][1];
    // Only the translation takes the scale, unlike in animationKeyMatrix. Position (1, 2, 3) with
    // scale 0.5 becomes (0.5, 1, -1.5).
    m.m[0][3] = k.position.x * scale;
    m.m[1][3] = k.position.y * scale;
    m.m[2][3] = -k.position.z * scale;
    // Exactly 1 sets the flag; 0.5, 2 or a NaN leaves it false, which is why read does not test
    // this field for being finite.
    flag = k.flag == 1.0f;
    return m;
}

bool CCurve::read(const uint8_t* data, size_t size)
{
    MeshFile::Reader r(data, size);
    const int32_t count = r.readI32();
    if (r.ranShort()) return refuse("ends before its key count");
    // The loop below does not ask ranShort, so this test has to cover all of its reads: the nine
    // floats read per key must add up to kKeyBytes. A change to the record needs both kept in
    // step.
    if (count <= 0 || size_t(count) > r.remaining() / CurveFile::kKeyBytes) {
        std::ostringstream s;
        if (count <= 0) s << "has " << count << " keys";
        else s << "claims " << count << " keys (" << int64_t(count) * int64_t(CurveFile::kKeyBytes) << " bytes) but "
               << r.remaining() << " bytes remain";
        return refuse(s.str());
    }
    std::vector<Key> keys(static_cast<size_t>(count));
    for (Key& key : keys) {
        CurveFile::Key k;
        k.position = r.readVector3();
        k.angles = r.readVector3();
        k.flag = r.readFloat();
        // This float and the next are unused, but must be read to reach the following key.
        r.readFloat();
        r.readFloat();
        if (!isFinite(k.position) || !isFinite(k.angles))
            return refuse("key " + std::to_string(&key - keys.data()) + " holds a number that is not finite");
        key.matrix = makeKey(k, m_scale, key.flag);
    }
    // Replaced only after every key was accepted; a refused file leaves the earlier keys in place.
    m_keys = std::move(keys);
    return true;
}

const Matrix4& CCurve::getKeyMatrix(int32_t i) const
{
    // Static because the method returns a reference, which must outlive the call for an index out
    // of range too.
    static const Matrix4 identity = Matrix4::identity();
    return i >= 0 && i < getKeyCount() ? m_keys[size_t(i)].matrix : identity;
}

bool CCurve::getKeyFlag(int32_t i) const { return i >= 0 && i < getKeyCount() && m_keys[size_t(i)].flag; }

// --- AnimationContainer

AnimationContainer::~AnimationContainer() { releaseAll(); }

bool AnimationContainer::keepIfLoaded(const ResourcePtr& resource)
{
    // Registered before loading, and taken out again below if the load fails. A failed name is not
    // remembered, so the next request for it tries the file again.
    addResource(resource, resource->getName());
    resource->load();
    if (resource->isLoaded()) return true;
    remove(resource);
    return false;
}

AnimationPtr AnimationContainer::getAnimation(const std::string& name, const SkinnedMeshPtr& mesh)
{
    // Animations and curves share one set of names. A name already registered goes to the cast and
    // never to a new load, even if a curve holds it.
    if (ResourcePtr r = getByName(name)) return AnimationPtr::dynamicCast(r);
    return createAnimation(name, mesh);
}

AnimationPtr AnimationContainer::createAnimation(const std::string& name, const SkinnedMeshPtr& mesh)
{
    // An empty name gets an empty handle at once, with no file access and no log entry.
    if (name.empty()) return {};
    AnimationPtr animation(new CSkinnedMeshAnimation(name, mesh));
    return keepIfLoaded(ResourcePtr(animation)) ? animation : AnimationPtr();
}

CurvePtr AnimationContainer::getCurve(const std::string& name, float scale)
{
    // The scale counts only for the first request: a curve first asked for with scale 1 comes back
    // with scale 1 when asked for with 2. getScale tells which one it was built with.
    if (ResourcePtr r = getByName(name)) return CurvePtr::dynamicCast(r);
    return createCurve(name, scale);
}

CurvePtr AnimationContainer::createCurve(const std::string& name, float scale)
{
    if (name.empty()) return {};
    CurvePtr curve(new CCurve(name, scale));
    return keepIfLoaded(ResourcePtr(curve)) ? curve : CurvePtr();
}
