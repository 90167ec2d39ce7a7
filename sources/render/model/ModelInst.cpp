/** @file ModelInst.cpp Model instances: lookup, bones and group states, transforms, the render buckets. */
#include "render/model/ModelInst.h"

#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "render/camera/Camera.h"
#include "render/device/MovableNode.h"
#include "render/draw/DrawQueue.h"
#include "render/model/MeshContainer.h"
#include "render/model/Model.h"

#include <algorithm>
#include <cstring>

namespace Scene {

namespace {

// Rows of the shared parameter tables the group states use.
constexpr int kPaletteParam = 0;           // mWorld: the matrix palette of a group
constexpr int kAnimationTypeSwitch = 13;   // ANIMATION_TYPE
constexpr int kSaturationSwitch = 20;      // SATURATION_FACTOR

static_assert(sizeof(Matrix4) == 16 * sizeof(float), "bone matrices go to the shaders as packed floats");

/** The buckets every scene manager's passes fill and empty; made on the first find. */
struct ModelInstBucketTable {
    bool ready = false;
    // Sized once to the bucket capacities and not shrunk between finds; only the first counters[b]
    // entries of a bucket are current.
    std::array<std::vector<ModelInstItem>, ModelInst::kBucketCount> items;
    std::array<int, ModelInst::kBucketCount> counters{};
    std::array<bool, ModelInst::kBucketCount> overflowReported{};
    Vector3 eye{0.0f, 0.0f, 0.0f};
    std::vector<int> order;  ///< scratch of the sorting collect modes
    VisibleList found;       ///< scratch of findVisible
};

ModelInstBucketTable& modelInstBuckets()
{
    static ModelInstBucketTable table;
    return table;
}

// A capacity of 0 means the bucket takes nothing: addToBuckets drops each group sent there and
// reports the bucket as full. The usual draw kinds 7 and 12 hold 2048 and 1024 groups.
int modelInstCapacity(int bucket)
{
    switch (bucket) {
    case 1: return 128;
    case 2: case 3: case 11: case 12: return 1024;
    case 7: return 2048;
    default: return 0;
    }
}

void setUpModelInstBuckets(ModelInstBucketTable& t)
{
    if (t.ready) return;
    for (int b = 0; b < ModelInst::kBucketCount; ++b) t.items[size_t(b)].resize(size_t(modelInstCapacity(b)));
    t.ready = true;
}

/**
 * Chooses the value of a switch by its code, where -1 stands for the switch's "not_used" value
 * (no value chosen). A switch the effect does not declare, or a code it does not list, changes nothing.
 */
void chooseModelInstSwitch(rend::TechniqueRef& state, rend::Effect* effect, int param, int16_t code)
{
    const int position = effect ? effect->techsPosition(param) : -1;
    if (position < 0) return;
    const rend::TechsParam& techs = effect->techs()[size_t(position)];
    int value = techs.positionOf(code);
    // Looks for the "not_used" value by its stored code when positionOf gave no position; the
    // search ends at the first match.
    for (int v = 0; value < 0 && code < 0 && v < techs.valueCount; ++v)
        if (techs.values[size_t(v)].code == code) value = v;
    if (value < 0) return;
    // changeSwitch takes a code; a "not_used" value has none, so its position is written directly.
    if (code >= 0) {
        rend::Effect::changeSwitch(state, code, effect, position);
        return;
    }
    // The technique field has two forms: from 0 up it is the number of an instance record, below 0
    // it is the complement of a permutation index. Index 5 without a record is held as ~5 = -6,
    // and ~(-6) gives 5 back.
    std::vector<int> positions = effect->decode(state.technique >= 0 && state.technique < effect->instanceCount()
                                                    ? effect->record(state.technique).index
                                                    : ~state.technique);
    if (size_t(position) >= positions.size()) return;
    positions[size_t(position)] = value;
    const int32_t index = effect->encode(positions);
    // The complement form is set first and stays if no record has this permutation; the loop below
    // replaces it with the record's number when there is one.
    state.technique = ~index;
    for (int i = 0; i < effect->instanceCount(); ++i)
        if (effect->record(i).index == index) state.technique = i;
    // The key has to be rebuilt because the technique changed: effect index in the top 8 bits, low
    // 8 bits of the technique below it, the lower 16 bits zero. Effect 3 with technique 5 gives
    // 0x03050000.
    state.sortKey = (uint32_t(effect->index()) << 24) | ((uint32_t(state.technique) & 0xFFu) << 16);
}

void logModelInst(const char* level, const std::string& text)
{
    std::ostream& log = OCC::LogStream::beginEntry(level);
    log << text;
    OCC::LogStream::endl(log);
}

}  // namespace

ModelInst::ModelInst() : Renderable(nullptr) { kind = kVisibleKind; }

ModelInst::~ModelInst() { release(); }

// Empties the buckets of all instances, not only this one's entries, so collect appends nothing
// until the next find. The states go before the bone matrices because their palettes point into
// those matrices.
void ModelInst::clearModelState()
{
    // The buckets may still point at this instance's states: empty them, the next find refills them.
    modelInstBuckets().counters.fill(0);
    m_groupStates.fill(rend::TechniqueRef{});
    m_stateCount = 0;
    m_boneRecords.clear();
    m_boneRecords.shrink_to_fit();
    m_boneMatrices.clear();
    m_boneMatrices.shrink_to_fit();
    m_boneCount = 0;
    m_model = nullptr;
}

// Goes further than a change of model: setModel calls only clearModelState and so keeps extra and
// the scene manager.
void ModelInst::release()
{
    clearModelState();
    extra.reset();
    m_sceneManager = nullptr;
}

ModelPtr ModelInst::getModel(const std::string& requested)
{
    std::string name = requested;
    // The last three characters are replaced unless the name ends in ".om" or has three characters
    // or fewer: "tree.xyz" becomes "tree.bin". The container is searched and filled under this
    // changed name, not the requested one.
    if (name.size() > 3 && name.compare(name.size() - 3, 3, ".om") != 0) name = name.substr(0, name.size() - 3) + "bin";
    if (name.empty()) return {};
    MeshContainer* container = MeshContainer::getInstance();
    if (container)
        if (ModelPtr found = ModelPtr::dynamicCast(container->getByName(name))) return found;

    // Compared after a failed load to tell whether the reader has already logged a reason, so that
    // one failure does not give two errors.
    const int entriesBefore = OCC::LogStream::entryCounter();
    ModelPtr model(new Model(name));
    if (model->load()) {
        if (container) container->addResource(ResourcePtr(model), name);
        return model;
    }
    // Some refusals are silent in the model reader; the failure is reported once either way.
    if (OCC::LogStream::entryCounter() == entriesBefore)
        logModelInst("ERROR", "Scene::ModelInst::getModel: model \"" + name + "\" could not be loaded");

    // Data may rely on a failed model being stood in for by the container's first one; the
    // stand-in is said out loud, since the arbitrary geometry would otherwise pass for success.
    if (!container) return {};
    ModelPtr first = ModelPtr::dynamicCast(container->getFirst());
    if (!first) return {};
    logModelInst("WARNING", "Scene::ModelInst::getModel: model \"" + name + "\" is drawn as \"" + first->getName() +
                                "\", the first registered model");
    container->addResource(ResourcePtr(first), name);
    return first;
}

bool ModelInst::setModel(const std::string& name)
{
    // Has to come before the model is replaced, since the old states were built from the old
    // model's materials and bones. It also means that a failed lookup leaves the instance empty,
    // not with its former model.
    clearModelState();
    m_model = getModel(name);
    kind = kVisibleKind;
    if (!m_model) return true;  // nothing to place: no groups, no bones

    Model& model = *m_model;
    m_boneCount = std::max(model.getBoneCount(), 0);
    if (m_boneCount > 0) {
        // The palettes set up below keep raw pointers into this vector, so it must not be resized
        // while the states are in use; new poses are written in place.
        m_boneMatrices.assign(size_t(m_boneCount), Matrix4());
        m_boneRecords.assign(size_t(m_boneCount), BoneRecord());
    }
    m_stateCount = std::clamp(model.getGroupCount(), 0, kMaxGroups);
    int32_t nextBone = 0;
    bool paletteShort = false;
    for (int i = 0; i < m_stateCount; ++i) {
        const ModelGroup& group = model.getGroup(i);
        rend::EffectMaterial* material = group.materialIndex >= 0 && group.materialIndex < model.getMaterialCount()
                                             ? &model.getMaterial(group.materialIndex).entry
                                             : nullptr;
        rend::TechniqueRef& state = m_groupStates[size_t(i)];
        rend::Effect::buildTechniqueRef(state, material);
        rend::Effect* effect = material ? material->effect : nullptr;
        chooseModelInstSwitch(state, effect, kAnimationTypeSwitch, group.animationType);

        const int slot = effect ? effect->slotOf(rend::ParamGroup::Object, kPaletteParam) : -1;
        if (slot >= 0 && slot < int(state.objectParams.size())) {
            rend::ObjectParam& palette = state.objectParams[size_t(slot)];
            if (group.animationType != -1) {
                // Slices are handed out in group order; one that would run past the bones is cut
                // short, so the shader never reads matrices the instance does not have.
                const int32_t want = std::max(group.boneCount, 0);
                // With 40 bones and two groups asking for 24 each, the first gets 24 and the
                // second clamp(40 - 24, 0, 24) = 16, which sets paletteShort. A third group would
                // get 0 and a null pointer.
                const int32_t have = std::clamp(m_boneCount - nextBone, 0, want);
                if (have < want) paletteShort = true;
                palette.data = have > 0 ? &m_boneMatrices[size_t(nextBone)].m[0][0] : nullptr;
                palette.count = uint16_t(have);
                nextBone += have;
            } else {
                // An unskinned group reads the instance's own world matrix. Since this is a
                // pointer, updateWorldTransform can rewrite the matrix without touching the
                // states.
                palette.data = m_world;
                palette.count = 1;
            }
        }
        chooseModelInstSwitch(state, effect, kSaturationSwitch, -1);
    }
    if (paletteShort)
        logModelInst("ERROR", "Scene::ModelInst::setModel: model \"" + model.getName() + "\" has groups asking for more than its " +
                                  std::to_string(m_boneCount) + " bones; their palettes are cut short");
    return true;
}

// Refreshes the world matrix, the matrices of bones marked dirty, and the bounding sphere. The
// states point at these matrices, so the results reach the palettes without another setModel.
void ModelInst::updateWorldTransform()
{
    m_worldDirty = false;
    makeColumnWorldMatrix(m_localOrientation, m_localPosition, m_world);

    const std::vector<Matrix4>* inverseBind = m_model ? &m_model->getInverseBindMatrices() : nullptr;
    for (size_t i = 0; i < m_boneRecords.size(); ++i) {
        BoneRecord& bone = m_boneRecords[i];
        if (!bone.dirty) continue;
        bone.dirty = false;
        Matrix4 local;
        makeColumnWorldMatrix(bone.orientation, bone.position, &local.m[0][0]);
        // With column vectors the right-hand matrix acts first: the inverse bind matrix takes a
        // vertex into the bone's space, then the bone's current transform places it. The
        // instance's world matrix is not multiplied in. A bone without an inverse bind matrix uses
        // its transform alone.
        m_boneMatrices[i] = inverseBind && i < inverseBind->size() ? local * (*inverseBind)[i] : local;
    }

    if (!m_model) {
        centre = m_localPosition;
        radius = 0.0f;
        return;
    }
    const Model::Box& box = m_model->box;
    // A box from (0, 0, 0) to (2, 4, 4) has its middle at (1, 2, 2) and gives a radius of sqrt(1 +
    // 4 + 4) = 3. The middle is moved by the world matrix, whose translation is in w[3], w[7] and
    // w[11].
    const Vector3 middle((box.minX + box.maxX) * 0.5f, (box.minY + box.maxY) * 0.5f, (box.minZ + box.maxZ) * 0.5f);
    const float* w = m_world;
    centre = Vector3(w[0] * middle.x + w[1] * middle.y + w[2] * middle.z + w[3],
                     w[4] * middle.x + w[5] * middle.y + w[6] * middle.z + w[7],
                     w[8] * middle.x + w[9] * middle.y + w[10] * middle.z + w[11]);
    // Half the box diagonal; a scaled world matrix is not taken into account.
    radius = (Vector3(box.maxX, box.maxY, box.maxZ) - middle).length();
}

// Tests the sphere left by the last updateWorldTransform and does not refresh it; without a camera
// the answer is false.
bool ModelInst::isInFrustum(CBaseCamera* camera)
{
    return camera && camera->getFrustum().isSphereVisible(centre, radius);
}

int ModelInst::bucketCapacity(int bucket) { return modelInstCapacity(bucket); }

// The pointer refers to the shared table, so the items are good only until the next find or
// clearModelState. Before the first find, or for a bucket out of range, the result is null with a
// count of 0.
const ModelInstItem* ModelInst::bucketItems(int bucket, int& count)
{
    ModelInstBucketTable& t = modelInstBuckets();
    count = 0;
    if (bucket < 0 || bucket >= kBucketCount || !t.ready) return nullptr;
    count = t.counters[size_t(bucket)];
    return t.items[size_t(bucket)].data();
}

// Keeps the allocated items. This is the only place that clears the overflow marks, so a full
// bucket can be reported again afterwards.
void ModelInst::resetBuckets()
{
    ModelInstBucketTable& t = modelInstBuckets();
    t.counters.fill(0);
    t.overflowReported.fill(false);
    t.eye = Vector3(0.0f, 0.0f, 0.0f);
}

void ModelInst::findVisible(const CBaseCamera& camera, const VisibiltyMgr& visibility)
{
    ModelInstBucketTable& t = modelInstBuckets();
    // More instances than one list: the buckets take them list by list.
    Vector3 eye = camera.getPosition();
    // The list is shared scratch, so the count and flushes of the previous find must be cleared:
    // flushes at 0 is what marks the first list of a pass.
    t.found.count = 0;
    t.found.flushes = 0;
    t.found.onFull = [](const VisibleList& full, void* context) {
        if (full.flushes == 0)
            fillBuckets(*static_cast<const Vector3*>(context), full);
        else
            addToBuckets(full);
    };
    t.found.onFullContext = &eye;
    visibility.findInFrustum(camera.getFrustum(), 1u << kVisibleKind, t.found);
    // The context points at the local eye, so neither it nor the callback may stay in the shared
    // list after this call.
    t.found.onFull = nullptr;
    t.found.onFullContext = nullptr;
    // Hands over the last, partly filled list. If no list was flushed, fillBuckets must run even
    // when nothing was found, because it is what removes the previous pass's items.
    if (t.found.flushes == 0)
        fillBuckets(eye, t.found);
    else
        addToBuckets(t.found);
}

// Starts a pass: the counters go to 0 and the eye is stored for the sorting in collect. Further
// lists of the same pass must go to addToBuckets, since a second call here would discard the first
// list.
void ModelInst::fillBuckets(const Vector3& eye, const VisibleList& found)
{
    ModelInstBucketTable& t = modelInstBuckets();
    setUpModelInstBuckets(t);
    t.counters.fill(0);
    t.eye = eye;
    addToBuckets(found);
}

void ModelInst::addToBuckets(const VisibleList& found)
{
    PROFILE_SCOPE("modelInst find");
    ModelInstBucketTable& t = modelInstBuckets();
    if (!t.ready) return;
    std::array<bool, kBucketCount> dropped{};
    for (uint32_t k = 0; k < found.count && k < VisibleList::CAPACITY; ++k) {
        Visible* visible = found.objects[k];
        if (!visible || visible->kind != kVisibleKind) continue;
        // Other kind-0 objects may share the index; only model instances have groups.
        auto* inst = dynamic_cast<ModelInst*>(visible);
        if (!inst || !inst->m_model) continue;
        Model& model = *inst->m_model;
        // The states were counted in setModel, while the model's group count can change when it is
        // unloaded or loaded again; the smaller number keeps both lookups in range.
        const int groups = std::min(inst->m_stateCount, model.getGroupCount());
        // All groups of an instance sort by this one point: the first bone's position if there are
        // bones, otherwise the instance's own.
        const Vector3 position = inst->m_boneRecords.empty() ? inst->m_localPosition : inst->m_boneRecords[0].position;
        for (int i = 0; i < groups; ++i) {
            ModelGroup& group = model.getGroup(i);
            int bucket = inst->bucketOverride;
            if (bucket == kNoBucketOverride)
                bucket = group.materialIndex >= 0 && group.materialIndex < model.getMaterialCount()
                             ? model.getMaterial(group.materialIndex).drawKind
                             : 7;
            if (bucket < 0 || bucket >= kBucketCount) continue;
            int& counter = t.counters[size_t(bucket)];
            if (counter >= modelInstCapacity(bucket)) {
                dropped[size_t(bucket)] = true;
                continue;
            }
            // Stores pointers to the geometry and state, not copies, so the model and the instance
            // must outlive the item's use. The distance stays 0 until a sorting collect fills it
            // in.
            t.items[size_t(bucket)][size_t(counter++)] = {position, &group.geometry, &inst->m_groupStates[size_t(i)], 0.0f};
        }
    }
    for (int b = 0; b < kBucketCount; ++b) {
        if (!dropped[size_t(b)] || t.overflowReported[size_t(b)]) continue;
        t.overflowReported[size_t(b)] = true;
        logModelInst("WARNING", "Scene::ModelInst::findVisible: render bucket " + std::to_string(b) + " holds " +
                                    std::to_string(modelInstCapacity(b)) +
                                    " groups; the rest of a pass is not drawn (said once per run)");
    }
}

// Mode 1 appends the farthest items first, mode 2 the nearest first, and any other mode keeps the
// order of the find. In all modes the first append that returns false ends the call.
void ModelInst::collect(int bucket, int mode)
{
    PROFILE_SCOPE("modelInst collect");
    ModelInstBucketTable& t = modelInstBuckets();
    if (!t.ready || bucket < 0 || bucket >= kBucketCount) return;
    const int n = t.counters[size_t(bucket)];
    ModelInstItem* items = t.items[size_t(bucket)].data();
    rend::DrawQueue& queue = rend::DrawQueue::instance();
    if (mode != 1 && mode != 2) {
        for (int i = 0; i < n; ++i)
            if (!queue.append(items[i].geometry, items[i].state)) return;
        return;
    }
    // Indices are sorted instead of the items, so the bucket keeps its find order and can be
    // collected again in another mode.
    t.order.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        // Squared distances sort like true ones without a square root: from an eye at the origin,
        // (3, 4, 0) gives 25 and (0, 0, 2) gives 4. Groups of one instance tie, and std::sort does
        // not promise their order.
        items[i].distanceSq = (items[i].position - t.eye).squaredLength();
        t.order[size_t(i)] = i;
    }
    if (mode == 1)
        std::sort(t.order.begin(), t.order.end(), [items](int a, int b) { return items[a].distanceSq > items[b].distanceSq; });
    else
        std::sort(t.order.begin(), t.order.end(), [items](int a, int b) { return items[a].distanceSq < items[b].distanceSq; });
    for (int i : t.order)
        if (!queue.append(items[i].geometry, items[i].state)) return;
}

// Begins the pass with a list that the caller has already gathered, so only the camera's position
// is used here.
void ModelInstBucketPasses::findVisible(CSceneManager&, const CBaseCamera& camera, const VisibleList& found)
{
    ModelInst::fillBuckets(camera.getPosition(), found);
}

// Continues the pass begun by findVisible; the eye stored there stays in force, so this camera is
// not read.
void ModelInstBucketPasses::findMoreVisible(CSceneManager&, const CBaseCamera&, const VisibleList& more)
{
    ModelInst::addToBuckets(more);
}

void ModelInstBucketPasses::collectBucket(CSceneManager&, int bucket, int sortMode) { ModelInst::collect(bucket, sortMode); }

}  // namespace Scene
