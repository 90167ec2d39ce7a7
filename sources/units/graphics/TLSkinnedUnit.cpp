/*
 * Turns the description's "Graphics" node into a container of skinned parts and routes the unit's
 * animation speed to that container. createGraphics can run again on the same unit: it makes the
 * container once, matches parts by name, clears and rereads their animations, and removes unnamed
 * parts at the end. The speed methods work on the same render object and answer 0 while there is
 * none.
 */
#include "units/graphics/TLSkinnedUnit.h"

#include "core/attr/OIPAttribute.h"
#include "core/diag/LogStream.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/factory/EnumTables.h"
#include "render/objects/SkinnedRenderObject.h"
#include "render/scene/SceneManager.h"
#include "units/commands/AICommand.h"
#include "units/core/UnitEnv.h"
#include "units/core/UnitRows.h"

#include <algorithm>

namespace {

constexpr int kSkinnedList = 7;

// Turns a name from the description into its number in the given enum table. createGraphics takes
// a negative result as an unknown name.
int skinEnum(const char* table, const char* name) { return GetEnumTable(table).getValue(name); }

}  // namespace

TLSkinnedUnit::TLSkinnedUnit() : m_unitState(UnitState::STAND) {}

// After this body the object counts as a plain TLBaseUnit, so commands destroyed later would no
// longer reach the overrides of this class.
TLSkinnedUnit::~TLSkinnedUnit() { m_mainQueue.reset(); }

void TLSkinnedUnit::init(const OIP::IAttribute* description) { TLBaseUnit::init(description); }

void TLSkinnedUnit::createGraphics(const OIP::IAttribute* description)
{
    CSceneManager* scene = unitenv::sceneManager();
    if (!m_renderObject) {
        if (!scene) return;
        auto* container = new Scene::SkinnedContainerRO(scene);
        scene->addRenderObject(kSkinnedList, container);
        container->setNode(m_node);
        m_renderObject = container;
    }
    // The cast is unchecked: m_renderObject must be a container of this type whenever this runs.
    auto* container = static_cast<Scene::SkinnedContainerRO*>(m_renderObject);
    // With no description or no "Graphics" node this list stays empty, and the last loop then
    // removes every part.
    m_partNames.clear();
    const OIP::IAttribute* graphics = description ? description->findChild("Graphics") : nullptr;
    for (uint32_t p = 0; graphics && p < graphics->childCount(); ++p) {
        const OIP::IAttribute* part = graphics->childAt(p);
        const std::string name = part->name().c_str();
        m_partNames.push_back(name);
        std::string mesh = unitrow::getStringOr(part, "Mesh");
        if (mesh.empty()) mesh = unitrow::getStringOr(part, "FileName");
        const int meshType = skinEnum("MeshType", unitrow::getStringOr(part, "MeshType").c_str());
        // The main mesh comes first and the coarser ones follow without gaps: with only
        // "Mesh_lod3" given, that file stands at index 1.
        std::vector<std::string> files{mesh};
        for (const char* lod : {"Mesh_lod2", "Mesh_lod3"}) {
            const std::string more = unitrow::getStringOr(part, lod);
            if (!more.empty()) files.push_back(more);
        }
        Scene::SkinnedRenderObject* figure = container->findByName(name);
        // The mesh files and mesh type count only for a new part. One that exists keeps its own,
        // and only its animations are read again.
        if (!figure) {
            figure = new Scene::SkinnedRenderObject(scene, files, -1.0f, true);
            figure->setEffect("SkinnedRenderObject2");
            figure->setShadowEffect("SMSkinnedRenderObject2");
            figure->setNode(m_node);
            container->addChild(figure, name, meshType);
        }
        figure->clearAnimations();
        const OIP::IAttribute* states = part->findChild("AnimationsStates");
        for (uint32_t s = 0; states && s < states->childCount(); ++s) {
            const OIP::IAttribute* state = states->childAt(s);
            const OIP::IAttribute* animations = state->findChild("Animations");
            for (uint32_t a = 0; animations && a < animations->childCount(); ++a) {
                const OIP::IAttribute* animation = animations->childAt(a);
                const int stateValue = skinEnum("UnitState", state->name().c_str());
                const int type = skinEnum("AnimationType", animation->name().c_str());
                // Either name being unknown skips this one animation with a log entry; the rest of
                // the part is still read.
                if (stateValue < 0 || type < 0) {
                    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
                    log << "Something undefined: UnitType:" << state->name().c_str()
                        << ", AnimationType: " << animation->name().c_str();
                    OCC::LogStream::endl(log);
                    continue;
                }
                figure->removeAnimations({stateValue, type, -1});
                const bool isVariant = unitrow::numberOf(animation->findChild("IsVariant"), 0.0f, true) != 0.0f;
                // Files count from 1 and variants from 0, so "FileName3" becomes variant 2. The
                // first missing number ends the list: with only "FileName1" and "FileName3" given,
                // just variant 0 is set.
                for (int n = 1;; ++n) {
                    const std::string file = unitrow::getStringOr(animation, ("FileName" + std::to_string(n)).c_str());
                    if (file.empty()) break;
                    // A file that does not load is reported by the figure ("Null animation: ") and kept empty.
                    figure->setAnimation({stateValue, type, n - 1}, file);
                    // The mark goes on the loaded animation itself, so a file that gave none is
                    // passed over.
                    if (isVariant)
                        if (AnimationPtr loaded = figure->findAnimation(stateValue, type, n - 1)) loaded->variant = true;
                }
            }
        }
    }
    // Parts this description no longer names go.
    const std::vector<Scene::SkinnedRenderObject*> parts = container->getChildren();
    // The loop runs over a copy of the child list, because removeChild changes the container's
    // own.
    for (Scene::SkinnedRenderObject* figure : parts) {
        bool named = false;
        for (const std::string& n : m_partNames) named = named || container->findByName(n) == figure;
        if (!named) container->removeChild(figure);
    }
    container->play(UnitState::STAND, AnimationType::walk, -1, 1);
    container->setChildFlag(true);
}

// The factor is handed back once set, so a result of 0 means either that 0 was asked for or that
// there is no render object.
float TLSkinnedUnit::setAnimationSpeed(float factor)
{
    if (!m_renderObject) return 0.0f;
    static_cast<Scene::MovableEncodedRO*>(m_renderObject)->setSpeed(factor);
    return factor;
}

// Read back from the render object, as this class keeps no copy of the factor.
float TLSkinnedUnit::getAnimationSpeed() const
{
    return m_renderObject ? static_cast<Scene::MovableEncodedRO*>(m_renderObject)->getSpeed() : 0.0f;
}
