/** @file ObjFileRenderObject.cpp Levels of detail, part matrices, fixed-function and effect drawing of mesh-file objects. */

#include "render/objects/ObjFileRenderObject.h"

#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "core/text/StringUtils.h"
#include "platform/gfx/Device.h"
#include "render/camera/Camera.h"
#include "render/device/D3DXMath.h"
#include "render/device/DefaultStates.h"
#include "render/model/Mesh.h"
#include "render/model/MeshContainer.h"
#include "render/scene/SceneManager.h"
#include "render/effects/SemanticEffect.h"

#include <algorithm>
#include <charconv>

using namespace gfx;

namespace {

// Draws a mesh material by material, either through fixed-function texture stages (Render_cam) or
// through an effect (Render). Both paths first pick the level of detail, then ask getMesh for that
// level's cached mesh, and skip materials without a texture. World matrices come from
// getSubsetWorldMatrix, which also stores its result in the object. The reflection cube map and
// the black specular texture are shared by all objects, so stepping the cube map changes every
// reflective object at once. The visibility test creates the bounding sphere when there is none
// and moves it to the object before testing.
struct SharedTextures {
    TexturePtr cubeMap;
    // -1 means none chosen yet: the next step then goes to the first name, the previous step to
    // the last.
    int cubeMapIndex = -1;
    TexturePtr black;  ///< "Black.dds": the specular texture of parts without their own
    bool blackTried = false;
    std::vector<std::string> cubeMapNames;
};

// A function-local static is built on first use, so the handles exist whenever a draw or a static
// method first asks for them. They live until the program ends unless releaseSharedTextures
// empties them earlier.
SharedTextures& shared()
{
    static SharedTextures s;
    return s;
}

const TexturePtr& blackTexture()
{
    SharedTextures& s = shared();
    CTextureContainer* textures = CTextureContainer::getInstance();
    // The flag is set only once a container exists, so a call made too early tries again later,
    // while a failed load is not repeated on every draw.
    if (!s.blackTried && textures) {
        s.blackTried = true;
        s.black = textures->GetTexture("Black.dds");
    }
    return s.black;
}

// An empty handle unbinds the stage; without a device nothing happens.
void bindTexture(uint32_t stage, const TexturePtr& texture)
{
    if (Device* d = DefaultStateSet::instance().device) d->SetTexture(stage, texture ? texture->getD3DTexture() : nullptr);
}

// The comparison is exact, so a component of 0.0001 already counts as a pivot or a scale.
bool isZero(const Vector3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

bool startsWithNoCase(const std::string& text, const std::string& prefix)
{
    // This keeps text[i] within bounds below; an empty prefix passes and matches every text.
    if (prefix.size() > text.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (CharToLower(text[i]) != CharToLower(prefix[i])) return false;
    return true;
}

}  // namespace

CObjFileRenderObject::CObjFileRenderObject(CSceneManager* sceneManager, const std::string& fileNames,
                                           const std::string& directory, const std::string& lodDistances,
                                           bool castsShadow, float scale)
    : CRenderObject(kKind, sceneManager), m_meshScale(scale)
{
    setCastsShadow(castsShadow);
    m_useEffect = true;
    m_reserved = 1;
    m_textureFormat = D3DFMT_A8R8G8B8;
    m_textureLevels = 5;

    for (const std::string& name : SplitString(fileNames, " ")) m_fileNames.push_back(directory + name);

    std::vector<float> distances;
    for (const std::string& item : SplitString(lodDistances, " ")) {
        float d = 0.0f;
        // The whole item must be a number: "12m" stops at the m and is skipped. Skipping moves the
        // later distances up one level, so "10 x 50" gives 10 and 50.
        const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), d);
        if (error != std::errc() || end != item.data() + item.size()) {
            // A word among the distances would otherwise count as a distance of 0.
            std::ostream& log = OCC::LogStream::beginEntry("WARNING");
            log << "CObjFileRenderObject: \"" << getName() << "\" skips the distance \"" << item << "\", not a number";
            OCC::LogStream::endl(log);
            continue;
        }
        distances.push_back(d);
    }
    setLodDistances(std::move(distances));

    // getMesh works on the current level, so the loop sets each level in turn to fill the cache,
    // then puts the old level back. The mesh container must exist by now, because a level that
    // fails here stays empty.
    const int32_t lod = m_currentLod;
    for (size_t i = 0; i < m_fileNames.size(); ++i) {
        m_currentLod = int32_t(i);
        getMesh();
    }
    m_currentLod = lod;
}

// The cached mesh handles go with their map; the named values are plain pointers and are not
// deleted.
CObjFileRenderObject::~CObjFileRenderObject() = default;

Mesh* CObjFileRenderObject::getMesh()
{
    if (m_fileNames.empty()) return nullptr;
    // More distances than files would pick a level past the last file: that level draws the last one.
    const int32_t lod = std::clamp<int32_t>(m_currentLod, 0, int32_t(m_fileNames.size()) - 1);
    // The key is the clamped level: with two files, levels 1, 2 and 3 all share entry 1, so the
    // last file is looked up and reported once.
    auto it = m_meshCache.find(lod);
    if (it == m_meshCache.end()) {
        const std::string& file = m_fileNames[size_t(lod)];
        ResourcePtr mesh;
        if (MeshContainer* meshes = MeshContainer::getInstance()) mesh = meshes->getMesh(file, m_meshScale);
        if (mesh && !dynamic_cast<Mesh*>(mesh.get())) mesh = ResourcePtr();  // another kind filed under that name
        if (!mesh) {
            std::ostream& log = OCC::LogStream::beginEntry("ERROR");
            log << "CObjFileRenderObject::getMesh" << "::Cannot find: " << file;
            OCC::LogStream::endl(log);
        }
        // An empty handle is stored too, which stops a missing file from being searched for and
        // logged on every draw.
        it = m_meshCache.emplace(lod, mesh).first;
    }
    // The cast needs no check because other resource kinds were turned into empty handles before
    // being cached. The cache holds the reference, so callers must not release the pointer.
    return static_cast<Mesh*>(it->second.get());
}

// Null means either an unknown name or a null stored under it.
void* CObjFileRenderObject::getNamedValue(const std::string& name) const
{
    auto it = m_namedValues.find(name);
    return it == m_namedValues.end() ? nullptr : it->second;
}

const Vector3* CObjFileRenderObject::findByPrefix(const std::map<std::string, Vector3>& map, const std::string& name)
{
    // A plain map lookup cannot match prefixes, so the keys are scanned in order and a shorter key
    // hides a longer one: with "wheel" and "wheel_l", the name "Wheel_L2" gets the value of
    // "wheel". The result points into the map and lasts only as long as that entry.
    for (const auto& [key, value] : map)
        if (startsWithNoCase(name, key)) return &value;
    return nullptr;
}

// With a node, the node's matrix is used alone and the three arguments have no effect. Without
// one, the pivots only decide by being zero or not whether the offset turns with the object; their
// values do not enter the matrix.
Matrix4 CObjFileRenderObject::getSubsetWorldMatrix(const Vector3& pivotSwitch, const Vector3& pivot, const Vector3& offset)
{
    Matrix4 w;
    if (m_node) {
        getWorldMatrix(w);  // the node's matrix, transposed into the device convention
    } else {
        Matrix4 rotation;
        m_orientation.toMatrix4(rotation);
        const Matrix4 r = rotation.transposed();
        // Here the offset runs along the world axes: position (10, 0, 0) and offset (1, 0, 0) give
        // a translation of (11, 0, 0) whatever the rotation.
        if (isZero(pivot) || isZero(pivotSwitch)) {
            w = r * Matrix4::translation(m_position + offset);
        } else {
            // The offset turns with the object.
            Vector3 turned;
            D3DXVec3TransformNormal(&turned, &offset, &r);
            w = r * Matrix4::translation(turned + m_position);
        }
        // Vectors are rows, so the leftmost matrix acts first: the mesh is scaled about its own
        // origin before it is turned and moved. An all-zero scale means no scaling, not a
        // collapsed mesh.
        if (!isZero(m_scale)) w = Matrix4::scaling(m_scale) * w;
        // A matrix given from outside replaces everything computed above, part offsets included.
        if (m_useWorldMatrix) w = m_worldMatrix;
    }
    m_worldMatrix = w;
    return w;
}

void CObjFileRenderObject::setTextureDesc(const std::string& name, uint32_t format, uint32_t levels)
{
    CRenderObject::setTextureDesc(name, format, levels);
    Mesh* mesh = getMesh();
    // Only the first material of the current level's mesh changes; the other levels keep their
    // textures.
    if (mesh && mesh->getMaterialCount() > 0) mesh->setSubsetTexture(0, name);
}

void CObjFileRenderObject::setHighlight(bool on)
{
    // Resetting the step makes each new highlight climb first, even if the last one was switched
    // off on its way down.
    m_highlightStep = kHighlightStep;
    m_highlightValue = on ? kHighlightLow : kHighlightOff;
}

void CObjFileRenderObject::pulse(uint32_t stage)
{
    if (m_highlightValue == kHighlightOff) return;
    SetDeviceTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_MODULATE);
    SetDeviceTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    SetDeviceTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    // Alpha and red stay full while the 16-bit value fills green and blue: 42405 is 0xA5A5, giving
    // 0xFFFFA5A5.
    SetDeviceRenderState(D3DRS_TEXTUREFACTOR, 0xFFFF0000u + m_highlightValue);
    // The value moves before the limits are tested, so it overshoots them by up to one step: from
    // 42405 it climbs in six steps to 54741, turns, falls to 40349 and turns again. It never
    // reaches the off value 65535. Each call is a step, so a mesh with several textured parts
    // pulses faster.
    m_highlightValue = uint16_t(m_highlightValue + m_highlightStep);
    if (m_highlightValue < kHighlightLow)
        m_highlightStep = kHighlightStep;
    else if (m_highlightValue > kHighlightHigh)
        m_highlightStep = -kHighlightStep;
}

void CObjFileRenderObject::Render_cam(CBaseCamera* camera)
{
    PROFILE_SCOPE("CObjFileRenderObject::Render_cam");
    if (!camera) return;
    selectLod(camera);
    SetWorldTransform(toD3DMatrix(getSubsetWorldMatrix(Vector3(), Vector3(), Vector3())));
    Mesh* mesh = getMesh();
    if (!mesh || !mesh->getD3DMesh()) return;
    if (!isStateBlockInitialised()) initStateBlock();

    const TexturePtr& cube = getCubeMap();
    for (size_t i = 0; i < mesh->getMaterialCount(); ++i) {
        MeshMaterial& part = mesh->getMaterial(i);
        if (!part.texture) continue;
        const uint32_t ownCull = getRenderState(D3DRS_CULLMODE);
        if (part.firstFlag)
            SetDeviceRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        else if (ownCull != kStateKeep)
            SetDeviceRenderState(D3DRS_CULLMODE, ownCull);

        // The cube map is looked up by the reflection vector in stage 0, multiplied by the
        // specular map in stage 1, and the part's own texture is added in stage 2.
        if (m_reflective && part.specular && cube) {
            if (part.specularTexture) {
                pulse(2);
                bindTexture(2, part.texture);
                bindTexture(1, part.specularTexture);
                bindTexture(0, cube);
                SetDeviceTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
                // The mesh has one set of texture coordinates; both maps read it.
                SetDeviceTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
                SetDeviceTextureStageState(2, D3DTSS_TEXCOORDINDEX, 0);
                SetDeviceTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
                SetDeviceTextureStageState(2, D3DTSS_COLOROP, D3DTOP_ADD);
            } else {
                part.specular = false;  // drawn with the stages as they are
            }
        } else {
            pulse(0);
            bindTexture(0, part.texture);
            SetDeviceTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
            // An earlier reflective part may have left stages 1 and 2 running, so they are
            // switched off for a plain part.
            SetDeviceTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
            SetDeviceTextureStageState(2, D3DTSS_COLOROP, D3DTOP_DISABLE);
        }
        mesh->drawSubset(uint32_t(i));
    }
    // The stages now differ from the defaults: the next object's applyStates must put them back.
    DefaultStateSet::instance().defaultsApplied = false;
    // The count is that of the whole mesh, including parts skipped for lack of a texture.
    if (m_sceneManager) m_sceneManager->addPrimitives(int32_t(mesh->getD3DMesh()->GetNumFaces()));
}

void CObjFileRenderObject::Render(rend::SemanticEffect* effect)
{
    PROFILE_SCOPE("CObjFileRenderObject::Render");
    // The level is chosen before the effect is checked, so it stays current even when nothing is
    // drawn.
    if (m_sceneManager && m_sceneManager->getCamera()) selectLod(m_sceneManager->getCamera());
    if (!effect) return;
    Matrix4 world;
    getWorldMatrix(world);
    effect->setWorldMatrix(&world.m[0][0], true);
    effect->commitChanges();
    Mesh* mesh = getMesh();
    if (!mesh || !mesh->getD3DMesh()) return;

    const TexturePtr& cube = getCubeMap();
    if (m_reflective && cube) effect->setEnvironmentTexture(cube.get());
    for (size_t i = 0; i < mesh->getMaterialCount(); ++i) {
        MeshMaterial& part = mesh->getMaterial(i);
        if (!part.texture) continue;
        if (m_reflective && part.specular) {
            if (part.specularTexture)
                effect->setSpecularTexture(part.specularTexture.get());
            else
                part.specular = false;
        } else {
            // Set for each plain part, because the part before it may have set its own specular
            // map.
            effect->setSpecularTexture(blackTexture().get());
        }
        // A part found only in the offset map gets a zero pivot switch, so its offset runs along
        // the world axes.
        const Vector3* pivotSwitch = findByPrefix(m_pivotSwitches, part.name);
        const Vector3* offset = findByPrefix(m_offsets, part.name);
        const Matrix4 w = pivotSwitch || offset
                              ? getSubsetWorldMatrix(pivotSwitch ? *pivotSwitch : Vector3(), part.firstVector,
                                                     offset ? *offset : Vector3())
                              : getSubsetWorldMatrix(Vector3(), Vector3(), Vector3());
        // Every part sets its matrix, moved or not, since the previous part may have left a
        // shifted one. The commit must follow the last parameter and precede the draw.
        effect->setWorldMatrix(&w.m[0][0], true);
        effect->setModelTexture(part.texture.get());
        effect->commitChanges();
        mesh->drawSubset(uint32_t(i));
    }
    if (m_sceneManager) m_sceneManager->addPrimitives(int32_t(mesh->getD3DMesh()->GetNumFaces()));
}

void CObjFileRenderObject::onTransformChanged()
{
    if (!m_boundingObject) return;
    Matrix4 world;
    getWorldMatrix(world);
    Vector3 centre;
    // The offset is a point in mesh space, so the full matrix applies, translation included: with
    // a pure move by (5, 0, 0), offset (0, 2, 0) gives centre (5, 2, 0).
    D3DXVec3TransformCoord(&centre, &m_boundingCentreOffset, &world);
    m_boundingObject->setCentre(centre);
    m_boundingObject->update();
}

bool CObjFileRenderObject::isInFrustum(CBaseCamera* camera)
{
    // The sphere comes from the level current at this moment and is kept when the level changes
    // later. While no mesh is available, each test tries again.
    if (!m_boundingObject) {
        Mesh* mesh = getMesh();
        if (mesh && mesh->getBoundingSphere()) {
            const CBoundingSphere& meshSphere = *mesh->getBoundingSphere();
            m_boundingCentreOffset = meshSphere.centre;
            setBoundingObject(new CBoundingSphere(m_position, 1.0f, meshSphere.getRadius()));
        }
    }
    // This must run between creating the sphere and testing it: a new sphere still sits at the
    // object's position, without the mesh's centre offset.
    onTransformChanged();
    return CRenderObject::isInFrustum(camera);
}

// --- reflection cube maps

std::vector<std::string>& CObjFileRenderObject::cubeMapNames() { return shared().cubeMapNames; }

// The index is not checked here; callers must pass one inside the name list.
void CObjFileRenderObject::selectCubeMap(int index)
{
    SharedTextures& s = shared();
    s.cubeMapIndex = index;
    CTextureContainer* textures = CTextureContainer::getInstance();
    s.cubeMap = textures ? textures->GetTexture(s.cubeMapNames[size_t(index)]) : TexturePtr();
}

void CObjFileRenderObject::nextCubeMap()
{
    SharedTextures& s = shared();
    if (s.cubeMapNames.empty()) return;
    const int next = s.cubeMapIndex + 1;
    // With three names, index 2 steps to 3 and wraps to 0. An index left over from a longer list
    // also lands on 0.
    selectCubeMap(next >= int(s.cubeMapNames.size()) || next < 0 ? 0 : next);
}

void CObjFileRenderObject::previousCubeMap()
{
    SharedTextures& s = shared();
    if (s.cubeMapNames.empty()) return;
    const int previous = s.cubeMapIndex - 1;
    // With three names, index 0 steps to -1 and wraps to 2; the starting -1 gives -2 and also
    // lands on 2.
    selectCubeMap(previous < 0 || previous >= int(s.cubeMapNames.size()) ? int(s.cubeMapNames.size()) - 1 : previous);
}

const TexturePtr& CObjFileRenderObject::getCubeMap() { return shared().cubeMap; }

const TexturePtr& CObjFileRenderObject::emptyTexture()
{
    // Static, so the returned reference stays valid after the call.
    static const TexturePtr none;
    return none;
}

void CObjFileRenderObject::releaseSharedTextures()
{
    SharedTextures& s = shared();
    s.cubeMap = TexturePtr();
    // The names stay, so the next step starts again from the list's first entry; clearing the
    // tried flag lets the black texture be loaded again on demand.
    s.cubeMapIndex = -1;
    s.black = TexturePtr();
    s.blackTried = false;
}
