/** @file GameParams.cpp Loading the game parameter tree and numbering the parameter enums after it. */
#include "app/GameParams.h"

#include "core/attr/OIPAttribute.h"
#include "core/attr/OIPLoader.h"
#include "core/diag/LogStream.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/vfs/VFSManager.h"
#include "platform/Files.h"

#include <memory>

namespace {

struct ParamTree {
    OIP::BlockPool pool;
    OIP::CompoundAttribute* root = nullptr;
    ~ParamTree() { OIP::destroyTree(root); }
};

std::unique_ptr<ParamTree>& tree()
{
    static std::unique_ptr<ParamTree> t;
    return t;
}

std::string bareName(const std::string& path)
{
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The file system when it runs, else the game root (tools and tests without mounts).
bool readParamFile(const std::string& fileName, std::string& bytes)
{
    if (VFS::VFSManager* files = VFS::VFSManager::getInstance()) {
        VFS::FileHandle file = files->getFile(bareName(fileName), VFS::VFSManager::ByName);
        if (!file) file = files->getFile(fileName, VFS::VFSManager::ByNameOrPath);
        if (file) {
            const uint8_t* data = file->getData(0, 0);
            if (data) bytes.assign(reinterpret_cast<const char*>(data), file->getSize());
            file->close();
            return data != nullptr;
        }
    }
    return plat::readFile(fileName, bytes);
}

} // namespace

void LoadGameParams(const std::string& fileName)
{
    UnloadGameParams();
    std::string bytes;
    if (!readParamFile(fileName, bytes) || bytes.empty() || bytes.size() > UINT32_MAX) {
        // The game still runs: every lookup answers null and the tables keep their numbering.
        std::ostream& log = OCC::LogStream::beginEntry("WARNING");
        log << "LoadGameParams: \"" << fileName << "\" is missing or empty; no game parameters";
        OCC::LogStream::endl(log);
        return;
    }
    auto loaded = std::make_unique<ParamTree>();
    // A damaged file is reported by the loader, naming the file and the element at fault.
    loaded->root = OIP::loadNamedAttributeTree(fileName, bytes.data(), uint32_t(bytes.size()), loaded->pool);
    if (loaded->root) tree() = std::move(loaded);
}

void UnloadGameParams() { tree().reset(); }

const OIP::IAttribute* GetGameParams() { return tree() ? tree()->root : nullptr; }

const OIP::IAttribute* GetGameParam(const std::string& section, const std::string& key)
{
    const OIP::IAttribute* root = GetGameParams();
    const OIP::IAttribute* node = root ? root->findChild(section.c_str()) : nullptr;
    return node ? node->findChild(key.c_str()) : nullptr;
}

const OIP::IAttribute* GetGameParamSection(const std::string& path)
{
    const OIP::IAttribute* root = GetGameParams();
    const OIP::IAttribute* node = root ? root->findPath(path.c_str()) : nullptr;
    if (!node) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "Couldn't get attribute by name " << path;
        OCC::LogStream::endl(log);
    }
    return node;
}

const char* GetGameParamString(const OIP::IAttribute* attribute)
{
    if (!attribute || attribute->type() != OIP::TYPE_STRING) return nullptr;
    const char* text = static_cast<const OIP::Attribute<OIP::TYPE_STRING>*>(attribute)->value.c_str();
    return text && *text ? text : nullptr;
}

float GetGameParamNumber(const OIP::IAttribute* attribute)
{
    if (!attribute) return 0.0f;
    if (attribute->type() == OIP::TYPE_INTEGER)
        return float(static_cast<const OIP::Attribute<OIP::TYPE_INTEGER>*>(attribute)->value);
    // Tuning values such as 1.5 are floats in the file; reading them as 0 would silently break them.
    if (attribute->type() == OIP::TYPE_FLOAT) return static_cast<const OIP::Attribute<OIP::TYPE_FLOAT>*>(attribute)->value;
    return 0.0f;
}

void FillEnumFromGameParams(const std::string& section, const std::string& enumName)
{
    const OIP::IAttribute* root = GetGameParams();
    const OIP::IAttribute* node = root ? root->findChild(section.c_str()) : nullptr;
    if (!node) return;
    for (int i = 0; i < GetEnumTableCount(); ++i) {
        const EnumTable* table = GetEnumTableAt(i);
        if (table && table->name && enumName == table->name) {
            RebindEnumTable(GetEnumTable(table->name), node);  // only an existing table: no new one is made
            return;
        }
    }
}
