/** @file ArrangeArea.cpp The map's areas: containment, the area file and the container by war type. */
#include "tacticlevel/areas/ArrangeArea.h"

#include "core/attr/AttrXml.h"
#include "core/attr/XmlValues.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/diag/VerboseLevels.h"
#include "core/maths/RandomTable.h"
#include "engine/factory/ObjectFactory.h"
#include "tacticlevel/areas/KeyArea.h"

#include <algorithm>
#include <cmath>

namespace {

TLArrangeArea* createDeploymentArea() { return new TLArrangeArea; }
TLArrangeArea* createKeyArea() { return new TLKeyArea; }

// Only reports; whether the area is kept or dropped is the caller's decision.
void warnArea(const std::string& file, const std::string& area, const char* text)
{
    std::ostream& log = OCC::LogStream::beginEntry("WARNING");
    log << "TLArrangeAreaContainer::load: " << file << ": area \"" << area << "\" " << text;
    OCC::LogStream::endl(log);
}

/// The area's extent in cells as a box (circles by their radius).
void areaBox(const TLArrangeArea& a, float& x0, float& y0, float& x1, float& y1)
{
    // A rectangle's dimensions are full width and height and are halved here, while a circle's
    // first dimension is already its radius. A rectangle of 8 by 4 at (10, 10) gives x 6 to 14 and
    // y 8 to 12; a circle of 8 gives 2 to 18 on both axes.
    const float hw = a.getShape() == TLArrangeArea::SHAPE_RECTANGLE ? a.getDimension(0) / 2 : a.getDimension(0);
    const float hh = a.getShape() == TLArrangeArea::SHAPE_RECTANGLE ? a.getDimension(1) / 2 : a.getDimension(0);
    x0 = a.getX() - hw;
    x1 = a.getX() + hw;
    y0 = a.getY() - hh;
    y1 = a.getY() + hh;
}

}  // namespace

// --- one area ------------------------------------------------------------------------------------

TLArrangeArea::TLArrangeArea()
{
    // An area's level: its own, its name's, or its war type's when scripts pass the type.
    static const bool bound = [] {
        // Runs once, when the first area is built; later constructions only find the static
        // already set.
        VerboseRegistry::Binding binding;
        binding.nameOf = [](const VerboseObject& o) { return static_cast<const TLArrangeArea&>(o).getName(); };
        binding.typeNameOf = [](const VerboseObject& o) { return static_cast<const TLArrangeArea&>(o).getWarType(); };
        return bindVerboseClass<TLArrangeArea>("TLArrangeArea", std::move(binding));
    }();
    (void)bound;
}

float TLArrangeArea::cellSize()
{
    // The variable is looked up at the first call and the pointer kept, but its value is read on
    // each call. World positions computed earlier do not follow a later change of it.
    static const CVar* tile = CVar_Find("w_tileSize");
    return tile && tile->getInt() > 0 ? float(tile->getInt()) : 2.0f;
}

void TLArrangeArea::setPosition(float x, float y)
{
    posX = x;
    posY = y;
    // Map rows grow downwards while world z grows the other way, hence the minus sign. With a cell
    // of 2, the cell point (10, 4) becomes x 20, z -8. Setting posX and posY without this line
    // would part the two centres.
    worldPosition = Vector3(x * cellSize(), worldPosition.y, -(y * cellSize()));
}

void TLArrangeArea::setDimensions(float first, float second)
{
    // contains and the placement code halve or square these values and expect them finite and not
    // negative: -12 is kept as 12, and NaN or infinity as 0, which leaves a shape that contains no
    // point.
    dim0 = std::isfinite(first) ? std::fabs(first) : 0.0f;
    dim1 = std::isfinite(second) ? std::fabs(second) : 0.0f;
}

bool TLArrangeArea::contains(float x, float y) const
{
    // The comparisons are strict, so a point on the edge is outside: a rectangle of width 4 at x
    // 10 takes 8.1 but not 8. A circle ignores its second dimension, and an unknown shape holds
    // nothing.
    if (shape == SHAPE_RECTANGLE)
        return posX - dim0 / 2 < x && x < posX + dim0 / 2 && posY - dim1 / 2 < y && y < posY + dim1 / 2;
    if (shape == SHAPE_CIRCLE) return (x - posX) * (x - posX) + (y - posY) * (y - posY) < dim0 * dim0;
    return false;
}

bool TLArrangeArea::containsCircle(float x, float y, float r) const
{
    if (shape == SHAPE_RECTANGLE)
        return posX - dim0 / 2 < x - r && x + r < posX + dim0 / 2 && posY - dim1 / 2 < y - r && y + r < posY + dim1 / 2;
    if (shape != SHAPE_CIRCLE) return false;
    // A circle fits only when it is no larger than the area and its centre is within R − r.
    if (r > dim0) return false;
    // The test for r above needs to come first, because squaring would hide a negative room. With
    // radius 10 and r 4 the centre may be less than 6 away; with r 14 the room would be -4, and
    // its square 16 would let a centre 3 away pass.
    const float room = dim0 - r;
    return (x - posX) * (x - posX) + (y - posY) * (y - posY) < room * room;
}

void TLArrangeArea::randomPoint(float& x, float& y) const
{
    // Two separate statements fix the order of the draws, x first and then y. Inside one
    // expression the order could vary, and the same random table would give other points.
    const float u1 = RandomTable::nextFloat();
    const float u2 = RandomTable::nextFloat();
    // A circle's second value is no size of it (often 0): both axes spread over its first, so the
    // points cover a square in the middle of the circle instead of a line through it.
    const float height = shape == SHAPE_CIRCLE ? dim0 : dim1;
    // The offset starts at half a size left of the centre: with centre 50, first dimension 10 and
    // a draw of 0.25, x is 50 - 5 + 2.5 = 47.5.
    x = posX - dim0 / 2 + dim0 * u1;
    y = posY - height / 2 + height * u2;
}

bool TLArrangeArea::save(const AttrHolder& node) const
{
    node.getIntAttribute("Type", true)->setValue(shape);
    node.getStringAttribute("WarType", true)->setValue(warType);
    // The position is saved in cells, not in world units, so load can rebuild the world centre
    // from whatever cell size is then in force.
    node.getStringAttribute("Position", true)->setValue(Vector3ToString(Vector3(posX, posY, 0.0f)));
    node.getStringAttribute("Dimensions", true)->setValue(Vector3ToString(Vector3(dim0, dim1, 0.0f)));
    return true;
}

bool TLArrangeArea::load(const AttrHolder& node)
{
    // The name is set before the checks, and a failing load can leave the war type set too. After
    // false the area is only partly filled; the container deletes it.
    if (node) name = node.asAttribute()->getName();
    const Attr::IntPtr type = node.getIntAttribute("Type", false);
    // A node without a type counts as a circle. Other numbers are taken as they are, and the
    // container's load warns about those that are no known shape.
    shape = type ? type->getValue() : SHAPE_CIRCLE;
    warType = Attr::getStringValue(node.getStringAttribute("WarType", false), "");
    if (warType.empty()) return false;
    const std::string position = Attr::getStringValue(node.getStringAttribute("Position", false), "");
    const std::string dimensions = Attr::getStringValue(node.getStringAttribute("Dimensions", false), "");
    // Both texts must be there before either is applied, so the position and size are set together
    // or not at all.
    if (position.empty() || dimensions.empty()) return false;
    const Vector3 p = StringToVector3(position);
    const Vector3 d = StringToVector3(dimensions);
    setPosition(std::isfinite(p.x) ? p.x : 0.0f, std::isfinite(p.y) ? p.y : 0.0f);
    setDimensions(d.x, d.y);
    return true;
}

// --- the container ---------------------------------------------------------------------------

TLArrangeAreaContainer::~TLArrangeAreaContainer() { clear(); }

void TLArrangeAreaContainer::registerAreaTypes()
{
    static const bool registered = [] {
        // Both sides use the same plain class and differ only in the war type that load reads;
        // only key points get a class of their own.
        ObjectFactory<TLArrangeArea>::registerClass(createDeploymentArea, "attack");
        ObjectFactory<TLArrangeArea>::registerClass(createDeploymentArea, "defend");
        ObjectFactory<TLArrangeArea>::registerClass(createKeyArea, "key_point");
        return true;
    }();
    (void)registered;
}

const TLArrangeAreaContainer::AreaList& TLArrangeAreaContainer::getAreas(const std::string& warType) const
{
    if (!warType.empty()) {
        auto it = byType.find(warType);
        if (it != byType.end()) return it->second;
        // A war type without a list gets the cleared shared list instead of a new map entry, so
        // asking about a type never changes what empty() or makeTree see.
        shared.clear();
        return shared;
    }
    shared.clear();
    for (const auto& [type, list] : byType) shared.insert(shared.end(), list.begin(), list.end());
    return shared;
}

TLArrangeArea* TLArrangeAreaContainer::findAreaAt(const Vector3& world, const std::string& warType) const
{
    // Here an empty war type is looked up literally and does not mean every area, unlike in
    // getAreas. Where areas overlap, the one added first wins.
    auto it = byType.find(warType);
    if (it == byType.end()) return nullptr;
    for (TLArrangeArea* area : it->second)
        if (area->containsWorld(world)) return area;
    return nullptr;
}

TLArrangeArea* TLArrangeAreaContainer::findAreaByName(const std::string& name, const std::string& warType) const
{
    for (TLArrangeArea* area : getAreas(warType))
        if (area->getName() == name) return area;
    return nullptr;
}

bool TLArrangeAreaContainer::add(TLArrangeArea* area)
{
    if (!area) return false;
    AreaList& list = byType[area->getWarType()];
    // Only the same pointer counts as a duplicate; two areas with one name are accepted here and
    // refused later by makeTree. On false the container has taken nothing over from this call.
    if (std::find(list.begin(), list.end(), area) != list.end()) return false;
    list.push_back(area);
    return true;
}

void TLArrangeAreaContainer::remove(TLArrangeArea* area)
{
    if (!area) return;
    // The list is found by the area's present war type, so the type must not change while the area
    // is in the container. The list keeps its map entry even when this empties it.
    auto it = byType.find(area->getWarType());
    if (it == byType.end()) return;
    it->second.erase(std::remove(it->second.begin(), it->second.end(), area), it->second.end());
}

void TLArrangeAreaContainer::removeByName(const std::string& name, const std::string& warType)
{
    remove(findAreaByName(name, warType));
}

void TLArrangeAreaContainer::clear()
{
    // The lists are moved out before anything is deleted, so a destructor that looks into the
    // container finds it empty rather than holding deleted areas.
    auto old = std::move(byType);
    byType.clear();
    shared.clear();
    for (auto& [type, list] : old)
        for (TLArrangeArea* area : list) delete area;
}

void TLArrangeAreaContainer::setAllVisible(bool on)
{
    for (auto& [type, list] : byType)
        for (TLArrangeArea* area : list) area->setVisible(on);
}

bool TLArrangeAreaContainer::load(const std::string& fileName)
{
    registerAreaTypes();
    const AttrHolder root = Attr::loadFromFile("res://" + fileName, "");
    if (!root) return false;
    // Clearing waits until the tree has been read, since a missing file must leave the present
    // areas in place.
    clear();
    const AttrHolder areas = root.getObjectAttribute("Areas", false);
    for (auto it = areas.begin(); it != areas.end(); ++it) {
        const AttrHolder node = AttrHolder::fromAttribute(it->second);
        if (!node) continue;
        const std::string warType = Attr::getStringValue(node.getStringAttribute("WarType", false), "");
        // The war type picks the class, so it is read here before the area reads its own node. A
        // type that yields no object is skipped without a warning.
        TLArrangeArea* area = ObjectFactory<TLArrangeArea>::createObject(warType);
        if (!area) continue;
        if (!area->load(node)) {
            warnArea(fileName, it->first, "lacks a war type, a position or a size and is left out");
            delete area;
            continue;
        }
        // Sizes are kept as absolute values; say so when the file had them otherwise.
        const Vector3 d = StringToVector3(Attr::getStringValue(node.getStringAttribute("Dimensions", false), ""));
        // The file's text is parsed again because the area now holds only absolute, finite values,
        // from which a negative or non-finite entry can no longer be told.
        if (!std::isfinite(d.x) || !std::isfinite(d.y) || area->getDimension(0) == 0.0f)
            warnArea(fileName, area->getName(), "has no usable size and contains no point");
        else if (d.x < 0 || d.y < 0)
            warnArea(fileName, area->getName(), "has a negative size (taken as its absolute value)");
        if (area->getShape() != TLArrangeArea::SHAPE_CIRCLE && area->getShape() != TLArrangeArea::SHAPE_RECTANGLE)
            warnArea(fileName, area->getName(), "has an unknown shape and contains no point");
        add(area);
    }
    // Deployment areas of the two sides that overlap leave the sides no front line.
    const AreaList attack = getAreas("attack");
    for (TLArrangeArea* a : attack)
        for (TLArrangeArea* d : getAreas("defend")) {
            float ax0, ay0, ax1, ay1, dx0, dy0, dx1, dy1;
            areaBox(*a, ax0, ay0, ax1, ay1);
            areaBox(*d, dx0, dy0, dx1, dy1);
            // The boxes must truly overlap: x ranges 5 to 15 and 15 to 25 only touch and give no
            // warning. The overlap is only reported; both areas stay.
            if (ax0 < dx1 && dx0 < ax1 && ay0 < dy1 && dy0 < ay1)
                warnArea(fileName, a->getName(), ("overlaps the defence area \"" + d->getName() + "\"").c_str());
        }
    return true;
}

bool TLArrangeAreaContainer::save(const std::string& path) const
{
    const AttrHolder root = makeTree();
    // An empty tree ends the expression before the writer is called, so nothing is written in that
    // case.
    return root && Attr::saveToXmlFile(path.c_str(), root, false, true);
}

AttrHolder TLArrangeAreaContainer::makeTree() const
{
    if (byType.empty()) return AttrHolder();
    const AttrHolder root = AttrHolder::createObject("Arrange");
    const AttrHolder areas = root.getObjectAttribute("Areas", true);
    for (const auto& [type, list] : byType)
        for (const TLArrangeArea* area : list) {
            // The name is the key in the tree, so names must be unique across all war types, not
            // just within one. A clash gives up the whole tree instead of saving part of the
            // areas.
            if (areas.getAttribute(area->getName())) {
                std::ostream& log = OCC::LogStream::beginEntry("ERROR");
                log << "TLArrangeAreaContainer::save attempt again save area with name " << area->getName();
                OCC::LogStream::endl(log);
                return AttrHolder();
            }
            area->save(areas.getObjectAttribute(area->getName(), true));
        }
    return root;
}
