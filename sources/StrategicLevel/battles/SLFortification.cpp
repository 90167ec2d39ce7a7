/** @file SLFortification.cpp Building, reloading and saving the cities' fortifications. */
#include "StrategicLevel/battles/SLFortification.h"

#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/files/MapObjectFiles.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/map/files/RecordFields.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/map/tokens/SLFish.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "core/attr/OIPAttribute.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "engine/script/LuaText.h"
#include "render/objects/PolylineRenderObject.h"
#include "render/scene/SceneManager.h"
#include "world/decals/GroundRings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The reach of a token when the configuration gives none: the selection's own for fortifications.
constexpr float kTokenRadius = 40.0f;
// The square's rim: light under the mouse, the colour of the works otherwise.
constexpr uint32_t kHighlightedRim = 0xFFFFF0A0u, kPlainRim = 0xFFE0D0A0u;
/// The message log's kind with the gear: things built.
constexpr int kFortificationDoneMessage = 5;
/// The flag word's bit of a selected fortification.
constexpr unsigned kSelectedFlag = 4;
// Name under which makeRings adds the ring and getBattleRadius looks it up. The two must agree, or
// getBattleRadius would find no ring and answer with the plain battleRadius.
constexpr const char* kBattleRing = "BattleRadius";

// A fortification keeps a slot number and no pointer, so each use looks its token up again.
// Without a token table, or with slot -1, the answer is null, and callers test for that.
SLFish* tokenIn(int slot)
{
    const SLFishManager* tokens = SLFishManager::getInstance();
    return tokens && slot >= 0 ? tokens->getFish(slot) : nullptr;
}

}  // namespace

// The battle radius is read from the configuration once, here, so a later change of that variable
// does not reach a fortification already made. BuildingTimer carries the state: above 0 it is the
// days left, 0 means built, and -1 means neither built nor being built.
SLFortification::SLFortification(int city, const OIP::IAttribute* startParams, const Vector3& at)
    : cityId(city), position(at), battleRadius(slcvars::ai_slFortBattleRad->getFloat())
{
    // The remainder gives 0 to 9 and the added 1 makes it 1 to 10: a draw of 27 gives picture 8. A
    // loaded save replaces the number.
    PictNum = StrategicRandom::current().next() % 10 + 1;
    // The start entry can hand over finished works: the timer reads 0 just as completeBuilding
    // leaves it, and the strikes are full at once. Works built during play get no such gift; they
    // fill up through dailyUpdate.
    if (slparams::getBool(startParams, "Fortification", false)) {
        BuildingTimer = 0;
        strength = slcvars::ai_slFortStrikeMax->getFloat();
        // The field is set directly because no token exists yet; attachToken passes it on later.
        visible = true;
    }
}

// Defined here because the header only declares UnitRadiusSet, and destroying the unique_ptr needs
// the whole type. The map token is not removed here; the manager's destructor or remove does that.
SLFortification::~SLFortification() = default;

void SLFortification::makeRings(CSceneManager* scene, const OIP::IAttribute* look)
{
    // The old set goes first, so a call without a look also takes away a ring drawn earlier.
    rings.reset();
    if (!look) return;
    rings = std::make_unique<UnitRadiusSet>(scene);
    AddRingOfLook(*rings, kBattleRing, look, battleRadius);
    rings->setPosition(position);
    // A new set knows nothing of an earlier selection, so it takes its visibility from the
    // selected bit, which outlasts the rings.
    rings->setVisible((Flags & kSelectedFlag) != 0);
}

// Several battles can hold the works at once, and HolderId names only the latest person. After
// uses by persons 3 and 5, one release leaves holder 5, whichever battle ended; the second release
// sets it to -1.
void SLFortification::use(int holderId)
{
    ++UseCount;
    HolderId = holderId;
}

void SLFortification::release()
{
    // A removal may have ended the use already; the battle that held the works still lets go once.
    if (UseCount > 0) --UseCount;
    if (UseCount == 0) HolderId = -1;
}

// Clears the whole count at once, so the release calls still to come from running battles find 0
// and change nothing.
void SLFortification::remove()
{
    UseCount = 0;
    HolderId = -1;
    SLFishManager* tokens = SLFishManager::getInstance();
    if (tokens && tokenIn(tokenSlot)) tokens->removeFish(tokenSlot);
    // The slot is forgotten with the token; otherwise setVisible could reach a token that no
    // longer belongs to this fortification. With -1, makeTokens will also give it a new one.
    tokenSlot = -1;
}

// The ring's current radius comes before the stored one, because the ring may hold it within
// limits of its own. The battle rules thus use the radius the player sees drawn.
float SLFortification::getBattleRadius() const
{
    const SLUnitRadius* ring = rings ? rings->findRing(kBattleRing) : nullptr;
    return ring ? ring->currentRadius : battleRadius;
}

void SLFortification::select()
{
    // The bit is set even when there are no rings, so that makeRings can show them later. It is
    // part of Flags and is therefore saved too.
    Flags |= kSelectedFlag;
    if (rings) rings->setVisible(true);
}

void SLFortification::deselect()
{
    Flags &= ~kSelectedFlag;
    if (rings) rings->setVisible(false);
}

// Level 5 gives 35 - 10 = 25 days, level 17 gives 1, and level 20 would give -5 but is raised to
// 1. Both timers start equal, so progress begins at 0 percent. A second call starts the count
// again with the new builder.
void SLFortification::beginBuilding(int personId, int generalLevel)
{
    // A general of a high level would otherwise start with no days or fewer: the building still takes a day.
    BuildingTimer = BuildingTimeMax = std::max(1, 35 - 2 * generalLevel);
    BuilderId = personId;
}

// With all three at -1 dailyUpdate skips its building part and getBuildProgress answers 0.
// Visibility and strength stay as they are.
void SLFortification::cancelBuilding() { BuildingTimer = BuildingTimeMax = BuilderId = -1; }

// A timer of 0 is what the other methods read as built. The strength is left alone, and BuilderId
// and BuildingTimeMax keep their last values.
void SLFortification::completeBuilding()
{
    BuildingTimer = 0;
    setVisible(true);
}

// The field is the lasting state and the token only follows it, so this also works before a token
// exists or after it is gone.
void SLFortification::setVisible(bool on)
{
    visible = on;
    if (SLFish* token = tokenIn(tokenSlot)) on ? token->show() : token->hide();
}

// Null detaches: the slot becomes -1 and the old token itself is not touched.
void SLFortification::attachToken(SLFish* token)
{
    tokenSlot = token ? token->getSlot() : -1;
    if (!token) return;
    token->setPosition(position);
    // Setting the same value again is not idle: it passes the fortification's visibility on to the
    // token just attached.
    setVisible(visible);
}

// Runs in two stages: first the builder's work, then the reload of the strikes. A day that cancels
// the building or leaves days to go returns before the reload; the day of completion goes on and
// already reloads a part.
bool SLFortification::dailyUpdate(int cityOwner, bool builderPresent, int builderOwner)
{
    bool completed = false;
    // Both conditions are needed: a timer above 0 without a builder, as a save could hold, stands
    // still instead of running down.
    if (BuildingTimer > 0 && BuilderId >= 0) {
        // The work is lost when the builder is gone, and also when he and the city no longer
        // belong to the same player, for instance after the city was captured.
        if (!builderPresent || builderOwner != cityOwner) {
            cancelBuilding();
            return false;
        }
        // The day is taken off before the test, so a timer of 1 becomes 0 and completes today,
        // while 2 becomes 1 and waits.
        if (--BuildingTimer > 0) return false;
        completeBuilding();
        completed = true;
    }
    // Strength is counted in strikes, and each day adds one part of the reload time: with 4 days a
    // day adds 0.25, so a strike is back after four days. At or above the maximum nothing is
    // added.
    const float maximum = slcvars::ai_slFortStrikeMax->getFloat();
    const float days = slcvars::ai_slFortArtStrikeReloadDays->getFloat();
    // Without a positive reload time the strikes do not come back (a division would make them endless).
    if (strength < maximum && (BuildingTimer == 0 || visible) && days > 0.0f) strength += 1.0f / days;
    return completed;
}

// The built case comes first because works placed at the start have timer 0 but a BuildingTimeMax
// of -1, which the next test would report as 0. With 7 of 35 days left the result is (1 - 0.2) *
// 100 = 80.
float SLFortification::getBuildProgress() const
{
    if (BuildingTimer == 0) return 100.0f;
    if (BuildingTimeMax <= 0) return 0.0f;
    return (1.0f - float(BuildingTimer) / float(BuildingTimeMax)) * 100.0f;
}

void SLFortification::setStrength(float value) { strength = std::min(std::max(value, 0.0f), slcvars::ai_slFortStrikeMax->getFloat()); }

// Serves both saving and loading, since the list refers to the live fields. The order of the add
// calls is the layout of the packed record, and the names are the keys of the keyed form, so
// changing either makes existing saves read differently.
RecordFields SLFortification::savedFields()
{
    return RecordFields()
        .add("BuilderId", BuilderId)
        .add("BuildingTimer", BuildingTimer)
        .add("BuildingTimeMax", BuildingTimeMax)
        .add("ArtStrikesCount", strength)
        .add("PictNum", PictNum)
        .add("IsGuardModeOn", IsGuardModeOn);
}

// The name appears twice on purpose: an object node "SLFortification" holds a binary attribute of
// the same name with the packed record. Flags and visibility lie beside the record, not in it.
void SLFortification::store(const AttrHolder& parent) const
{
    const AttrHolder node = parent.getObjectAttribute("SLFortification", true);
    // The list points at the fields so that the load can fill them; the save only reads them.
    node.getBinaryAttribute("SLFortification", true)->setValue(const_cast<SLFortification*>(this)->savedFields().pack());
    // Written as decimal text, which load reads back in base 10; the selected bit alone is stored
    // as "4".
    node.getStringAttribute("Flags", true)->setValue(std::to_string(Flags));
    node.getBoolAttribute("IsVisible", true)->setValue(visible);
}

// False means that the node is missing or the strength is no number. A damaged or short record is
// only logged, and the load goes on to the flags and the visibility.
bool SLFortification::load(const AttrHolder& parent)
{
    const AttrHolder node = parent ? parent.getObjectAttribute("SLFortification", false) : AttrHolder();
    if (!node) return false;
    // Unpacking writes straight into this object's fields; there is no separate copy to take over
    // afterwards.
    RecordFields fields = savedFields();
    const Attr::AttributePtr& packed = node.getAttribute("SLFortification");
    // The attribute's type chooses the form: binary is the packed record, and anything else, a
    // missing attribute included, is read by field name.
    if (packed && packed->getType() == Attr::TYPE_BINARY) {
        // Only what the record holds is read: a short record leaves the fields past its end as they are.
        const int read = fields.unpack(node.getBinaryAttribute("SLFortification", false)->getValue());
        if (read < 0)
            OCC::LogStream::writeLine("ERROR", "SLFortification::load: the record is damaged; the fortification keeps its state");
        else if (size_t(read) < fields.size())
            OCC::LogStream::writeLine("ERROR", "SLFortification::load: the record holds " + std::to_string(read) + " of its " +
                                                   std::to_string(fields.size()) + " fields; the rest keep their values");
    } else {
        fields.readKeyed(node);
    }
    // A strength that is no number would reach the artillery's strikes as garbage: the save is damaged.
    if (fields.notFinite()) {
        OCC::LogStream::writeLine("ERROR", "SLFortification::load: the saved strength is no number");
        return false;
    }
    if (strength < 0.0f) strength = 0.0f;
    // A save without this text leaves Flags as they were; an empty answer stands for a missing
    // one, so it is not parsed into 0.
    const std::string flags = Attr::getStringValue(node.getStringAttribute("Flags", false), "");
    if (!flags.empty()) Flags = unsigned(std::strtoul(flags.c_str(), nullptr, 10));
    const Attr::AttributePtr& v = node.getAttribute("IsVisible");
    // A missing or non-boolean entry hides the works, even those the constructor made visible. The
    // change goes through setVisible so that a token already attached follows.
    setVisible(v && v->getType() == Attr::TYPE_BOOLEAN && node.getBoolAttribute("IsVisible", false)->getValue());
    return true;
}

// ---- the manager

SLFortificationManager::SLFortificationManager(const OIP::IAttribute* startParams, const std::vector<slfiles::MapObject>& objects,
                                               const OIP::IAttribute* gameParams)
    : ringLook(slparams::child(slparams::child(gameParams, "Radiuses"), "Fortification"))
{
    // The entry's position in the list is the city id, so the order of the start entries must
    // match the cities' own. Without start parameters no fortification is made.
    for (uint32_t i = 0; startParams && i < startParams->childCount(); ++i) {
        const OIP::IAttribute* entry = startParams->childAt(i);
        const std::string zone = slparams::getString(entry, "ZoneId");
        // Drops the first four characters, so that the rest can be compared with the key in the
        // map object's name. A zone id of nine characters leaves five; one of four or fewer is
        // used whole.
        const std::string key = zone.size() > 4 ? zone.substr(4) : zone;
        Vector3 at(0, 0, 0);
        // The search does not stop at a match, so of several fitting objects the last gives the
        // place. With none the works stand at the origin.
        for (const slfiles::MapObject& o : objects)
            if (o.type == slfiles::MapObject::Fortification && slfiles::nameToken(o.name, 3) == key) at = o.position;
        forts[int(i)] = std::make_unique<SLFortification>(int(i), entry, at);
    }
    // From here on other code reaches this manager through the two global faces, so the
    // fortifications are made before it is installed.
    SLFortificationsFace::install(this);
    SLCityPartsFace::install(this);
}

SLFortificationManager::~SLFortificationManager()
{
    // The token table may have gone first (then the tokens went with it).
    if (SLFishManager* tokens = SLFishManager::getInstance())
        for (const auto& [city, fort] : forts)
            if (tokenIn(fort->getTokenSlot())) tokens->removeFish(fort->getTokenSlot());
    // Each face is given back only if this manager still holds it; another one installed since
    // then must stay. The parts face returns to the layer below, while the fortification face has
    // none to return to.
    if (&SLFortificationsFace::get() == this) SLFortificationsFace::install(nullptr);
    if (&SLCityPartsFace::get() == this) SLCityPartsFace::install(below);
}

// Null for a city without works; the methods that take a city id start here and then either answer
// with a default, do nothing or pass the call below.
SLFortification* SLFortificationManager::get(int cityId) const
{
    const auto found = forts.find(cityId);
    return found == forts.end() ? nullptr : found->second.get();
}

void SLFortificationManager::makeTokens(SLFishManager& tokens)
{
    for (const auto& [city, fort] : forts) {
        // Works that already have a living token are skipped, so a repeated call adds only the
        // missing ones and makes no duplicates.
        if (tokenIn(fort->getTokenSlot())) continue;
        SLFish* token = tokens.createFish(SLFish::KindCity);
        if (token->getRadius() <= 0.0f) token->setRadius(kTokenRadius);
        fort->attachToken(token);
    }
}

// Must follow makeTokens: works without a token are skipped and get neither a model nor a battle
// ring.
void SLFortificationManager::buildTokenModels(CSceneManager* scene)
{
    if (!scene) return;
    for (const auto& [city, fort] : forts) {
        SLFish* token = tokenIn(fort->getTokenSlot());
        if (!token) continue;
        // A square of half the picking radius, a little above the city discs, so it reads as a work beside the town.
        CPolyLineRenderObject* square = makeTokenSquare(scene, token->getRadius() * 0.5f);
        scene->addRenderObject(SLFish::kRenderList, square);
        token->attachModel(square, scene);
        // A star fort stands on the square, made for a picking radius of 60 and scaled to the token's.
        token->attachFigure(SLFish::makeFigure(scene, kFigureFile, token->getRadius() / 60.0f), scene);
        // Applies the visibility once more now that the token has its models, so works not yet
        // built stay hidden.
        fort->setVisible(fort->isVisible());
        fort->makeRings(scene, ringLook);
    }
}

void SLFortificationManager::setSelected(int cityId, bool on)
{
    SLFortification* f = get(cityId);
    if (!f) return;
    // The selection shows in two places: the fortification keeps the bit and its ring, and the
    // token's square takes the light rim.
    on ? f->select() : f->deselect();
    setHighlighted(cityId, on);
}

CPolyLineRenderObject* SLFortificationManager::makeTokenSquare(CSceneManager* scene, float halfSide)
{
    const float r = halfSide;
    // The corners run round the square in order, since an outline drawn through them in another
    // order would cross itself. A half side of 20 gives a square 40 wide, at height 8.
    const std::vector<Vector3> outline = {{-r, 8, -r}, {r, 8, -r}, {r, 8, r}, {-r, 8, r}};
    auto* square = new CPolyLineRenderObject(scene, &outline);
    // The line object draws its points in pairs and fills only with a texture: the square asks for a
    // closed rim and a fill in the works' colour.
    square->setFill(true);
    square->setPlainFill(true);
    square->setOutlineLoop(true);
    square->setFillColour(0xFF5A4A3Au);
    square->setOutlineColour(kPlainRim);
    return square;
}

// Gives -1 both for a city without works and for works nobody is building; hasFortification tells
// the two apart. The value 0 means built.
int SLFortificationManager::getDaysLeft(int cityId) const
{
    const SLFortification* f = get(cityId);
    return f ? f->BuildingTimer : -1;
}

int SLFortificationManager::getTotalDays(int cityId) const
{
    const SLFortification* f = get(cityId);
    return f ? f->BuildingTimeMax : 0;
}

Vector3 SLFortificationManager::getPos(int cityId) const
{
    const SLFortification* f = get(cityId);
    return f ? f->getPos() : Vector3(0, 0, 0);
}

bool SLFortificationManager::isVisible(int cityId) const
{
    const SLFortification* f = get(cityId);
    return f && f->isVisible();
}

int SLFortificationManager::getTokenSlot(int cityId) const
{
    const SLFortification* f = get(cityId);
    return f ? f->getTokenSlot() : -1;
}

void SLFortificationManager::setHighlighted(int cityId, bool on)
{
    const SLFortification* f = get(cityId);
    const SLFish* token = f ? tokenIn(f->getTokenSlot()) : nullptr;
    // A token without a model, or with one of another kind, is passed over; the cast yields null
    // for both.
    if (auto* square = token ? dynamic_cast<CPolyLineRenderObject*>(token->getModel()) : nullptr)
        square->setOutlineColour(on ? kHighlightedRim : kPlainRim);
}

// Nothing starts unless the city has works and the person has the profession "General", because
// his level sets the number of days.
void SLFortificationManager::startBuilding(int cityId, int builderId)
{
    SLFortification* f = get(cityId);
    const SLPersonManager* persons = SLPersonManager::getInstance();
    SLPerson* builder = persons ? persons->getPerson(builderId) : nullptr;
    const SLProfession* general = builder ? builder->getAbilities().getProfession("General") : nullptr;
    if (f && general) f->beginBuilding(builderId, general->level);
}

void SLFortificationManager::resetBuilding(int cityId)
{
    if (SLFortification* f = get(cityId)) f->cancelBuilding();
}

void SLFortificationManager::fortificationDay(int cityId)
{
    SLFortification* f = get(cityId);
    if (!f) return;
    const SLPersonManager* persons = SLPersonManager::getInstance();
    // The builder is fetched even if he is dead or out of the game, so that his building flag can
    // still be cleared below; only the present test tells whether he can work.
    SLPerson* builder = persons && f->BuilderId >= 0 ? persons->getPerson(f->BuilderId) : nullptr;
    const bool present = builder && builder->isInGame() && !builder->isDead();
    const int owner = SLCityFace::get().getCityOwner(cityId);
    // Noted before the update, since a cancelled building overwrites the timer.
    const bool wasBuilding = f->BuildingTimer > 0;
    const bool completed = f->dailyUpdate(owner, present, present ? builder->getPlayerId() : -1);
    // A timer that was above 0 and is now negative can only come from cancelBuilding, so the
    // builder is freed here. A completed one reads 0 and is handled below.
    if (wasBuilding && f->BuildingTimer < 0 && builder) builder->setFlag(SLPerson::FlagFortBuilding, false);
    if (!completed) return;
    if (builder) {
        builder->setFlag(SLPerson::FlagFortBuilding, false);
        // Only a fortification task is dropped; another task he may have been given meanwhile
        // stays.
        if (builder->getTaskAI() && builder->getTaskAI()->type == ttFort) builder->setTaskAI(nullptr);
    }
    announceCompletion(cityId, owner, builder);
}

void SLFortificationManager::announceCompletion(int cityId, int owner, const SLPerson* builder) const
{
    // The key goes into the scripts behind the links, where it has to name the city; the display
    // name further down is only for the player to read.
    const std::string key = SLCityFace::get().getCityName(cityId);
    const SLCityManager* cities = SLCityManager::getInstance();
    const SLCity* city = cities ? cities->getCityById(cityId) : nullptr;
    const std::wstring cityName = city ? city->getName() : std::wstring();
    const std::wstring builderName = builder ? builder->getName() : std::wstring();
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    // An owner found here also proves that the players' manager exists, which the later test
    // relies on when it asks players directly.
    const SLPlayer* ownerPlayer = players ? players->getPlayer(owner) : nullptr;
    SLPlayerGuiFace& gui = SLPlayerGuiFace::get();
    gui.postGameMessage(kFortificationDoneMessage, "IDS_MSG_OnFortificationDone",
                        {{"person", builderName, builder ? "sl_game_msg_log_on_person_name_click(" + std::to_string(builder->getId()) + ")" : ""},
                         {"city", cityName, "sl_game_msg_log_on_city_name_click(" + ScriptMgr::LuaQuote(key) + ")"}},
                        ownerPlayer ? ownerPlayer->getName() : std::wstring());
    // Only the player who watches the game is asked, and only when he chose to be.
    if (!ownerPlayer || !ownerPlayer->isMyPlayer() || players->isMyPlayerAIEnabled() ||
        !CStrategicLevel::isGameplayOptionChecked("OptionsGameplay_FortBuildingDone_Check"))
        return;
    // Yes selects the new fortification and takes the camera there; No only closes the box.
    gui.showHyperTextBox("", "IDS_MSG_OnFortificationDoneMsgBox", {{"person", builderName, ""}, {"city", cityName, ""}},
                         "Yes|local city = sl_get_city(" + ScriptMgr::LuaQuote(key) + ") city:select_fortification(false) " +
                             std::string(8, '\t') + "SL:move_camera_to(city:get_fort_pos())");
}

// This manager answers only for its own fortifications; a city without one goes on to the face
// below.
void SLFortificationManager::setFortificationVisible(int cityId, bool on)
{
    if (SLFortification* fort = get(cityId)) fort->setVisible(on);
    else below->setFortificationVisible(cityId, on);
}

float SLFortificationManager::getStrength(int cityId) const
{
    const SLFortification* fort = get(cityId);
    return fort ? fort->getStrength() : 0.0f;
}

void SLFortificationManager::setFortificationStrength(int cityId, float strikes)
{
    if (SLFortification* fort = get(cityId)) fort->setStrength(strikes);
    else below->setFortificationStrength(cityId, strikes);
}

// Finishes the works at once without counting days. No message is posted and the builder's flag
// and task are not touched, as that happens only in fortificationDay.
void SLFortificationManager::completeFortification(int cityId)
{
    if (SLFortification* fort = get(cityId)) fort->completeBuilding();
    else below->completeFortification(cityId);
}

void SLFortificationManager::store(int cityId, const AttrHolder& cityNode) const
{
    // The other parts are written first, and for every city, whether it has works or not.
    below->store(cityId, cityNode);
    if (const SLFortification* f = get(cityId)) f->store(cityNode);
}

bool SLFortificationManager::load(int cityId, const AttrHolder& cityNode)
{
    // Loaded before the fortification, so the city's other parts are read even when the
    // fortification then fails. Their result is returned only if it does not.
    const bool others = below->load(cityId, cityNode);
    SLFortification* f = get(cityId);
    // A fortified city whose save lacks its fortification lost part of its state: that is an error
    // of the save, and the fortification keeps what it was built with.
    if (f && !f->load(cityNode)) {
        OCC::LogStream::writeLine("ERROR", "SLCity::load() : SLFortification loading failed!!!");
        return false;
    }
    return others;
}
