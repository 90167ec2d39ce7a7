/*
 * Keeps two tables of file handles, one keyed by bare name and one by full path, and answers
 * lookups from them. Mounting makes an archive through its registered type, opens it and lets it
 * file its contents through addFile, which appends to both tables, so the end of a list is the
 * newest file and the front the earliest. Types must be registered before a mount can find them,
 * which the constructor does for the three built-in ones. The free functions build on this:
 * readGameFile copies a found file out, and mountResourceList drives mounting from an attribute
 * tree.
 */
#include "engine/vfs/VFSManager.h"

#include "core/diag/LogStream.h"
#include "core/attr/OIPLoader.h"
#include "engine/vfs/ArchiveFS.h"
#include "engine/vfs/ArchiveSMA1.h"
#include "engine/vfs/ArchiveSMA2.h"
#include "platform/Files.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace VFS {

std::string lowerKey(const std::string& name)
{
    std::string key = name;
    // Only the 26 ASCII capitals change: 'T' (84) becomes 84 - 65 + 97 = 116, 't'. Bytes of
    // multi-byte characters never fall in that range, and the result does not depend on the
    // locale.
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

std::string bareNameOf(const std::string& path)
{
    // Both separators count, so "units/heavy\tank.mdl" gives "tank.mdl". A path without one is
    // returned whole, and a path ending in one gives an empty name.
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

File::File(const std::string& p) : path(p), bareName(bareNameOf(p)) {}

FileHandle Archive::openFile(const std::string&) { return VFSManager::nullFile(); }

const FileHandle& VFSManager::nullFile()
{
    // One shared empty handle that lives as long as the program, so the lookups can return a
    // reference even when they find nothing.
    static const FileHandle empty;
    return empty;
}

const ArchiveHandle& VFSManager::nullArchive()
{
    static const ArchiveHandle empty;
    return empty;
}

VFSManager::VFSManager()
{
    registerArchiveType(ArchiveSMA1::getInterface());
    registerArchiveType(ArchiveSMA2::getInterface());
    registerArchiveType(ArchiveFS::getInterface());
}

VFSManager::~VFSManager()
{
    // The tables drop their file handles before the archives are released.
    filesByName.clear();
    filesByPath.clear();
    archives.clear();
}

void VFSManager::registerArchiveType(ArchiveInterface* type)
{
    if (type) archiveTypes[type->getTypeName()] = type;
}

ArchiveInterface* VFSManager::getArchiveType(const std::string& typeName) const
{
    auto it = archiveTypes.find(typeName);
    return it == archiveTypes.end() ? nullptr : it->second;
}

bool VFSManager::mount(const std::string& typeName, const std::string& path)
{
    // Mount paths are compared exactly as given, without lowerKey, so two spellings of one folder
    // count as two mounts.
    if (archives.count(path)) return false;  // the same path is never mounted twice; rescanArchive re-reads it
    ArchiveInterface* type = getArchiveType(typeName);
    if (!type) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "VFS::VFSManager::mount: \"" << path << "\" has the unknown archive type \"" << typeName << "\"";
        OCC::LogStream::endl(log);
        return false;
    }
    Archive* raw = type->createArchive();
    if (!raw) return false;
    ArchiveHandle archive(raw);
    if (!archive->open(path)) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "VFS::VFSManager::mount: cannot mount \"" << path << "\" as " << typeName << ": "
            << (archive->failure().empty() ? std::string("missing or not of that type") : archive->failure());
        OCC::LogStream::endl(log);
        return false;  // the other mounts still serve files
    }
    // The archive is entered in the map only after it has opened and filed its contents, so a
    // failed mount leaves no entry and the same path can be tried again.
    archive->mount(*this);
    archives[path] = archive;
    return true;
}

bool VFSManager::rescanArchive(const std::string& path)
{
    auto it = archives.find(path);
    if (it == archives.end()) return false;
    ArchiveHandle archive = it->second;
    // Nothing is taken out first: a list holding A becomes A, A2. getFile then gives A2 while
    // getFirstFile still gives A, and the lists grow with each rescan.
    archive->mount(*this);
    return true;
}

ArchiveHandle VFSManager::getArchive(const std::string& path) const
{
    auto it = archives.find(path);
    return it == archives.end() ? nullArchive() : it->second;
}

const FileHandle& VFSManager::lookupFile(const FileTable* table, const std::string& name) const
{
    if (!table) return nullFile();
    auto it = table->find(lowerKey(name));
    if (it == table->end() || it->second.empty()) return nullFile();
    // The reference points into the table's vector. Adding another file of the same name may move
    // the elements, so copy the handle if files can be added while it is in use.
    return it->second.back();
}

const FileHandle& VFSManager::getFile(const std::string& name, int flags) const
{
    // Keys of the name table hold no separators, so a query with a folder part misses here and
    // goes on to the path table when ByPath is set too.
    if (flags & ByName) {
        const FileHandle& f = lookupFile(&filesByName, name);
        if (f.get()) return f;
    }
    if (flags & ByPath) return lookupFile(&filesByPath, name);
    return nullFile();
}

const FileHandle& VFSManager::getFirstFile(const std::string& name, int flags) const
{
    const std::string key = lowerKey(name);
    // The name table is asked first; the path table only counts when that gave nothing or ByName
    // is not set.
    for (const FileTable* table : {&filesByName, &filesByPath}) {
        const int bit = table == &filesByName ? ByName : ByPath;
        if (!(flags & bit)) continue;
        auto it = table->find(key);
        if (it != table->end() && !it->second.empty()) return it->second.front();
    }
    return nullFile();
}

size_t VFSManager::findFilesByExtension(const std::string& extension, std::list<FileHandle>& out, int flags) const
{
    // One table is searched, not both: with ByNameOrPath the names win.
    const FileTable* table = (flags & ByName) ? &filesByName : (flags & ByPath) ? &filesByPath : nullptr;
    if (!table) return 0;
    out.clear();
    for (const auto& [key, list] : *table) {
        if (list.empty()) continue;
        const size_t sep = key.find_last_of("/\\");
        const size_t dot = key.rfind('.');
        // A dot before the last separator belongs to a folder: in "maps.v2/readme" the dot is at 4
        // and the separator at 7, so the key has no extension.
        if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) continue;
        // Compares from the last dot to the end, so "a.tar.gz" matches ".gz" but not ".tar.gz".
        if (key.compare(dot, std::string::npos, extension) == 0) out.push_back(list.back());
    }
    return out.size();
}

void VFSManager::collectFiles(FileMap& out) const
{
    // Walks bare names, so of two files called "a.txt" in different folders only the one added
    // first is collected.
    for (const auto& entry : filesByName)
        if (!entry.second.empty()) out[entry.second.front()->path] = entry.second.front();
}

void VFSManager::addFile(const FileHandle& file)
{
    if (!file.get()) return;
    FileList& byName = filesByName[lowerKey(file->bareName)];
    // Links the previous newest file to this one, and must run before the push_back, while back()
    // is still that older file. The link is a plain pointer; the handle in the list keeps the
    // newer file alive. Files are chained by bare name only, whatever their folders.
    if (!byName.empty()) byName.back()->newerFile = file.get();
    byName.push_back(file);
    filesByPath[lowerKey(file->path)].push_back(file);
}

bool readGameFile(const std::string& name, std::vector<uint8_t>& bytes)
{
    VFSManager* vfs = VFSManager::getInstance();
    if (!vfs) return plat::fileExists(name) && plat::readFile(name, bytes);
    FileHandle file = vfs->getFile(name, VFSManager::ByNameOrPath);
    if (!file) return false;
    // The size is the one the file has as it is read, not the one it had when the folder was scanned: a file
    // written again since (a map saved and edited) has another length.
    const uint8_t* data = file->getData(0, 0);
    const uint32_t size = data ? file->getSize() : 0;
    bytes.clear();
    // The bytes are copied before close, because the pointer comes from the file object.
    if (data && size) bytes.assign(data, data + size);
    file->close();
    return true;
}

void LogResourceLookup(const std::string& name, const std::string& base, bool found)
{
    auto append = [](const std::string& path, const std::string& text) {
        // Opened and closed for each line, so what was logged is on disk even if the program stops
        // soon after. A file that cannot be opened is skipped silently.
        if (std::FILE* f = std::fopen(plat::nativePath(path).c_str(), "ab")) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
    };
    append(base + ".txt", name + ": " + (found ? "OK" : "FAILED") + "\n");
    append(base + (found ? "_OK.txt" : "_FAILED.txt"), name + "\n");
}

namespace {

// The value text of the child `name` when it is of that type, or null.
const char* childValue(const OIP::IAttribute& object, int type, const char* name)
{
    const OIP::IAttribute* child = object.findChild(name);
    return child && child->type() == type ? child->valueText() : nullptr;
}

}  // namespace

int mountResourceList(VFSManager& manager, const std::string& path)
{
    // Read like every other tree file, so the binary image form loads and
    // hostile nesting meets the loader's depth guard.
    std::ifstream in(plat::nativePath(path), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The loader takes a 32-bit length, so a larger file is refused here rather than cut short by
    // the cast.
    if (bytes.empty() || bytes.size() > UINT32_MAX) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "VFS::mountResourceList: \"" << path << "\" is missing or empty";
        OCC::LogStream::endl(log);
        return 0;
    }
    OIP::BlockPool pool;
    // A damaged list is reported by the loader, naming the file and the place.
    OIP::CompoundAttribute* root =
        OIP::loadNamedAttributeTree(path, bytes.data(), static_cast<uint32_t>(bytes.size()), pool);
    if (!root) return 0;
    const OIP::IAttribute* vfs = root->findChild("VFS");
    if (!vfs || vfs->type() != OIP::TYPE_OBJECT) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "VFS::mountResourceList: \"" << path << "\" has no object \"VFS\"";
        OCC::LogStream::endl(log);
        OIP::destroyTree(root);
        return 0;
    }
    // The tree keeps children in name order; of equal names the first one counts.
    int mounted = 0;
    const char* previous = nullptr;
    for (uint32_t i = 0; i < vfs->childCount(); ++i) {
        const OIP::IAttribute& entry = *vfs->childAt(i);
        const char* name = entry.name().c_str();
        if (entry.type() != OIP::TYPE_OBJECT || (previous && std::strcmp(previous, name) == 0)) continue;
        // Set before the Type check, so an object without a Type still hides later objects of the
        // same name. Children that are not objects never get here and hide nothing.
        previous = name;
        const char* type = childValue(entry, OIP::TYPE_STRING, "Type");
        if (!type || !*type) continue;
        const char* where = childValue(entry, OIP::TYPE_STRING, "Path");
        const char* recursive = childValue(entry, OIP::TYPE_BOOLEAN, "Recursive");
        const std::string folder = where ? where : "";
        if (recursive && std::string(recursive) == "true") {
            if (ArchiveFS::ScanDirectory(manager, folder, ".svn")) ++mounted;
        } else if (manager.mount(type, folder)) {
            ++mounted;
        }
    }
    // The tree is released only after the loop, since the type, path and name pointers used there
    // point into it.
    OIP::destroyTree(root);
    return mounted;
}

}  // namespace VFS
