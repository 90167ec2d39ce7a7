/** @file TLPlayer.cpp A player's identity, its saved record and its parts. */
#include "tacticlevel/level/TLPlayer.h"

#include "tacticlevel/level/LevelParts.h"

namespace {

bool validSupportType(int type) { return type >= 0 && type < TLPlayer::kSupportTypes; }

}  // namespace

TLPlayer::PartMakers& TLPlayer::partMakers()
{
    static PartMakers makers;
    return makers;
}

TLPlayer::TLPlayer(const std::string& playerNation) : nation(playerNation), modifiers(kModifiers, 1.0f) {}

TLPlayer::~TLPlayer() { releasePlayerObjects(); }

bool TLPlayer::isMyPlayer() const
{
    const TacticHost* host = TacticHost::get();
    return host && id >= 0 && host->getMyPlayerId() == id;
}

float TLPlayer::getModifier(int index) const
{
    return index >= 0 && size_t(index) < modifiers.size() ? modifiers[size_t(index)] : 1.0f;
}

void TLPlayer::setId(int newId, LevelUnitsPart* units)
{
    if (id != -1 && id != newId && units) units->renumberPlayer(id, newId);
    id = newId;
    name = L"Player_" + std::to_wstring(newId);
}

void TLPlayer::releasePlayerObjects()
{
    warAI.reset();
    fog.reset();
}

void TLPlayer::createPlayerObjects(bool editor)
{
    releasePlayerObjects();
    if (nation.empty() || id == -1) return;
    // The animals' player has no selection, fog or support outside the editor.
    if (isAnimal() && !editor) return;
    if (!isAnimal()) supportCount.fill(0), supportReserve.fill(0), supportDelay.fill(0), supportTimer.fill(0);
    if (const auto& maker = partMakers().fog) fog = maker(*this);
}

void TLPlayer::createWarAI(bool animalsPlayer, bool localPlayer)
{
    if (animalsPlayer || warAI) return;
    if (const auto& maker = partMakers().warAI) warAI = maker(*this);
    if (warAI) warAI->setActive(!localPlayer);
}

void TLPlayer::setExperience(int xp) { experience = xp; }

void TLPlayer::update(float dt)
{
    if (!fog) return;
    fog->update(dt);
}

bool TLPlayer::save(const AttrHolder& parent, int mask) const
{
    if (!parent) return false;
    const std::string nodeName = "Player" + std::to_string(id);
    parent.removeAttribute(nodeName);
    const AttrHolder node = parent.getObjectAttribute(nodeName, true);
    node.getIntAttribute("Saved", true)->setValue(mask);
    if (mask & 1) node.getIntAttribute("Id", true)->setValue(id);
    if (mask & 2) node.getWideStringAttribute("Name", true)->setValue(name);
    if (mask & 4) node.getStringAttribute("Nation", true)->setValue(nation);
    if (mask & 8) node.getStringAttribute("ArrangeType", true)->setValue(arrangeType);
    return true;
}

bool TLPlayer::load(const AttrHolder& node, bool editor)
{
    if (!node) return false;
    const Attr::IntPtr saved = node.getIntAttribute("Saved", false);
    const int mask = saved ? int(saved->getValue()) : 0;
    if (mask == 0) return false;
    if (mask & 1) {
        const Attr::IntPtr value = node.getIntAttribute("Id", false);
        id = value ? int(value->getValue()) : 0;
    }
    if (mask & 2) {
        const Attr::WideStringPtr value = node.getWideStringAttribute("Name", false);
        name = value ? value->getValue() : std::wstring();
    }
    if (mask & 4) {
        const Attr::StringPtr value = node.getStringAttribute("Nation", false);
        nation = value ? value->getValue() : std::string();
    }
    if (mask & 8) {
        arrangeType.clear();
        const Attr::AttributePtr& value = node.getAttribute("ArrangeType");
        if (value && value->getType() == Attr::TYPE_STRING) {
            arrangeType = value->getText();
        } else if (value && value->getType() == Attr::TYPE_INTEGER) {
            const std::string text = value->getText();
            if (text == "0") arrangeType = "defend";
            if (text == "1") arrangeType = "attack";
        }
    }
    createPlayerObjects(editor);
    return true;
}

int TLPlayer::getSupportCount(int type) const { return validSupportType(type) ? supportCount[size_t(type)] : 0; }
void TLPlayer::setSupportCount(int type, int count)
{
    if (validSupportType(type)) supportCount[size_t(type)] = count;
}
int TLPlayer::getSupportReserve(int type) const { return validSupportType(type) ? supportReserve[size_t(type)] : 0; }
void TLPlayer::setSupportReserve(int type, int count)
{
    if (validSupportType(type)) supportReserve[size_t(type)] = count;
}
