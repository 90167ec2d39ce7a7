/** @file smapack.cpp Packs folders into the game's archives, lists them and extracts them. */

#include "engine/vfs/ArchiveFS.h"
#include "engine/vfs/ArchiveSMA1.h"
#include "engine/vfs/ArchiveSMA2.h"
#include "engine/vfs/ArchiveNames.h"
#include "engine/vfs/VFSManager.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Returns the exit code for a wrong command line, so a caller can write return usage(); work that
// fails gives 1 instead.
int usage()
{
    std::fprintf(stderr,
                 "usage: packsma pack [--sma1] [--prefix NAME] <folder> <archive>\n"
                 "       packsma list <archive>\n"
                 "       packsma extract <archive> <folder>\n");
    return 2;
}

// Keeps each handle that mount reports, so list and extract can count the files first and then
// walk them.
struct Collector : VFS::FileEnumerator {
    std::vector<VFS::FileHandle> files;
    void addFile(const VFS::FileHandle& f) override { files.push_back(f); }
};

// Opens an archive of either packed type; the type's name is left in `type`.
std::unique_ptr<VFS::Archive> openArchive(const std::string& path, std::string& type)
{
    std::unique_ptr<VFS::Archive> a(new VFS::ArchiveSMA2);
    type = "sma2";
    if (a->open(path)) return a;
    // Copied now, because the reset below destroys the archive that holds the reason.
    const std::string why2 = a->failure();
    a.reset(new VFS::ArchiveSMA1);
    type = "sma1";
    if (a->open(path)) return a;
    // If the first try failed only because the file is of another type, the SMA1 reason is the
    // useful one; any other SMA2 reason means the type matched but the content did not, so that
    // one is shown.
    std::fprintf(stderr, "packsma: \"%s\" is no readable archive: %s\n", path.c_str(),
                 (why2 == "not an SMA2 archive" ? a->failure() : why2).c_str());
    return nullptr;
}

// Gathers the whole file map before writing, so a bad folder or a broken listing ends with 1 and
// no archive written.
int pack(int argc, char** argv)
{
    bool sma1 = false;
    std::string prefix;
    std::vector<std::string> args;
    for (int i = 2; i < argc; ++i) {
        // A --prefix with nothing after it falls through to the plain arguments: "pack dir out
        // --prefix" then has three of them and ends in the usage text.
        if (!std::strcmp(argv[i], "--sma1"))
            sma1 = true;
        else if (!std::strcmp(argv[i], "--prefix") && i + 1 < argc)
            prefix = argv[++i];
        else
            args.push_back(argv[i]);
    }
    if (args.size() != 2) return usage();
    const fs::path folder = args[0];
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        std::fprintf(stderr, "packsma: \"%s\" is no folder\n", folder.c_str());
        return 1;
    }
    VFS::FileMap files;
    int skipped = 0;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // This test follows links, so a link to a file is packed with the target's content, while
        // the iterator by default does not descend into linked folders.
        if (!it->is_regular_file()) continue;
        const std::string relative = fs::relative(it->path(), folder).generic_string();
        // Inside an archive '\' separates folders, so such a name would come back as another path.
        if (relative.find('\\') != std::string::npos) {
            std::fprintf(stderr, "packsma: skipping \"%s\": '\\' in a name separates folders in an archive\n",
                         it->path().c_str());
            ++skipped;
            continue;
        }
        std::string name = relative;
        for (char& c : name)
            if (c == '/') c = '\\';
        // With prefix "Data", the file "a/b.tga" is stored as "Data\a\b.tga".
        if (!prefix.empty()) name = prefix + "\\" + name;
        // The disk path is the one the listing gave: no game-path mapping, which would read '\'
        // and letter case differently. Empty files are packed as empty entries.
        std::error_code sizeError;
        const uintmax_t size = fs::file_size(it->path(), sizeError);
        // The size must fit the 32-bit field that FileFS is given. Read access is asked here, so
        // an unreadable file is skipped by name before writing starts.
        if (sizeError || size > 0xFFFFFFFFu || ::access(it->path().c_str(), R_OK) != 0) {
            std::fprintf(stderr, "packsma: skipping \"%s\": cannot be read, or larger than 4 GB\n",
                         it->path().c_str());
            ++skipped;
            continue;
        }
        files[name] = VFS::FileHandle(new VFS::FileFS(name, static_cast<uint32_t>(size), it->path().string()));
    }
    // A listing error ends the loop early just as the normal end does; without this test a partial
    // folder would be packed as if complete.
    if (ec) {
        std::fprintf(stderr, "packsma: cannot list \"%s\": %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }
    const bool ok = sma1 ? VFS::ArchiveSMA1::writeArchive(args[1], files)
                         : VFS::ArchiveSMA2::writeArchive(args[1], files, nullptr);
    if (!ok) {
        std::fprintf(stderr, "packsma: writing \"%s\" failed\n", args[1].c_str());
        return 1;
    }
    std::printf("%zu files packed into %s\n", files.size(), args[1].c_str());
    // The archive has been written by now, but the exit code still tells a calling script that it
    // is incomplete.
    if (skipped) {
        std::fprintf(stderr, "packsma: %d files skipped\n", skipped);
        return 1;
    }
    return 0;
}

int list(const std::string& path)
{
    std::string type;
    auto archive = openArchive(path, type);
    if (!archive) return 1;
    // Declared after the archive, so the handles are released before it is destroyed.
    Collector c;
    archive->mount(c);
    std::printf("%s, %zu files\n", type.c_str(), c.files.size());
    for (const auto& f : c.files) {
        // The cast gives null for entries of an SMA1 archive; these, and entries with a packed
        // size of 0, show their full size in both columns.
        const auto* packed = dynamic_cast<const VFS::FileSMA2*>(f.get());
        const uint32_t stored = packed && packed->getPackedSize() ? packed->getPackedSize() : f->getSize();
        std::printf("%10u %10u  %s\n", f->getSize(), stored, f->getPath().c_str());
    }
    return 0;
}

int extract(const std::string& path, const fs::path& out)
{
    std::string type;
    auto archive = openArchive(path, type);
    if (!archive) return 1;
    Collector c;
    archive->mount(c);
    int failures = 0;
    for (const auto& f : c.files) {
        // Names come from the archive and may climb out of the folder; an empty result marks such
        // a name. It counts as a failure, and the remaining files are still extracted.
        const std::string rel = VFS::containedPath(f->getPath());
        if (rel.empty()) {
            std::fprintf(stderr, "packsma: refusing \"%s\": it would leave the output folder\n", f->getPath().c_str());
            ++failures;
            continue;
        }
        const fs::path target = out / rel;
        std::error_code ec;
        // The error is not looked at here: if the folder is missing, the stream below fails to
        // open and the file is reported there.
        fs::create_directories(target.parent_path(), ec);
        std::ofstream file(target, std::ios::binary | std::ios::trunc);
        // An empty entry asks for no data; opening the stream has already created its empty file.
        const uint8_t* data = f->getSize() ? f->getData(0, 0) : nullptr;
        if (f->getSize() && data) file.write(reinterpret_cast<const char*>(data), f->getSize());
        f->close();
        // Missing data needs its own test, since skipping the write leaves the stream in a good
        // state.
        if (!file || (f->getSize() && !data)) {
            std::fprintf(stderr, "packsma: cannot extract \"%s\"\n", f->getPath().c_str());
            ++failures;
        }
    }
    // The first number includes the failures: 10 entries with 2 refused print "10 files, 2 not
    // extracted".
    std::printf("%zu files, %d not extracted\n", c.files.size(), failures);
    return failures ? 1 : 0;
}

}  // namespace

// pack checks its own argument count because its options vary; list and extract need an exact
// count, and anything else falls through to the usage text.
int main(int argc, char** argv)
{
    if (argc < 2) return usage();
    const std::string command = argv[1];
    if (command == "pack") return pack(argc, argv);
    if (command == "list" && argc == 3) return list(argv[2]);
    if (command == "extract" && argc == 4) return extract(argv[2], argv[3]);
    return usage();
}
