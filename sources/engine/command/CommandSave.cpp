/** @file CommandSave.cpp Saving command trees into attribute objects and restoring them; the checked loader for outside data. */
#include "engine/command/CommandSave.h"

#include "engine/command/CommandBlocks.h"

#include "core/io/DataChunk.h"
#include "core/diag/LogStream.h"
#include "core/io/Storeable.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// --- the few attribute operations used here

const int T_BINARY = Attr::TYPE_BINARY, T_BOOLEAN = Attr::TYPE_BOOLEAN, T_INTEGER = Attr::TYPE_INTEGER,
          T_STRING = Attr::TYPE_STRING, T_OBJECT = Attr::TYPE_OBJECT;

// Answers true whatever the child's type, so together with hasChildOfType it tells a child of the
// wrong type, which the checker reports, from a missing one, which mostly means a default.
bool hasChild(const AttrHolder& a, const char* name)
{
    return bool(a.getAttribute(name));
}

bool hasChildOfType(const AttrHolder& a, const char* name, int type)
{
    const Attr::AttributePtr& c = a.getAttribute(name);
    return c && c->getType() == type;
}

// Callers test the returned holder and take a false one as "no object here". A missing child and
// one of another type look alike, so the checker asks hasChild first wherever absence is allowed.
AttrHolder objectChild(const AttrHolder& a, const char* name)
{
    return AttrHolder::fromAttribute(a.getAttribute(name));
}

AttrHolder addObject(const AttrHolder& a, const char* name)
{
    return AttrHolder::fromAttribute(a.createAttribute(T_OBJECT, name));
}

void addString(const AttrHolder& a, const char* name, const std::string& value)
{
    if (Attr::StringPtr s = a.getStringAttribute(name, true))
        s->setValue(value);
}

// The type is tested before the getter's result is dereferenced, so a missing child and one of
// another type both give the fallback. readInt and readBool work the same way.
std::string readString(const AttrHolder& a, const char* name, const std::string& fallback)
{
    return hasChildOfType(a, name, T_STRING) ? a.getStringAttribute(name, false)->getValue() : fallback;
}

void setInt(const AttrHolder& a, const char* name, int value)
{
    if (Attr::IntPtr i = a.getIntAttribute(name, true))
        i->setValue(value);
}

int readInt(const AttrHolder& a, const char* name, int fallback)
{
    return hasChildOfType(a, name, T_INTEGER) ? a.getIntAttribute(name, false)->getValue() : fallback;
}

void setBool(const AttrHolder& a, const char* name, bool value)
{
    if (Attr::BoolPtr b = a.getBoolAttribute(name, true))
        b->setValue(value);
}

bool readBool(const AttrHolder& a, const char* name, bool fallback)
{
    return hasChildOfType(a, name, T_BOOLEAN) ? a.getBoolAttribute(name, false)->getValue() : fallback;
}

void setBinary(const AttrHolder& a, const char* name, const std::vector<uint8_t>& bytes)
{
    auto* chunk = new OCC::DataChunk(int(bytes.size()));
    if (!bytes.empty())
        std::memcpy(chunk->data(), bytes.data(), bytes.size());
    // The chunk changes hands only if the attribute could be had: the smart pointer then takes it
    // over, otherwise it is still a raw pointer and has to be deleted here.
    if (Attr::BinaryPtr b = a.getBinaryAttribute(name, true))
        b->setValue(Attr::DataChunkPtr(chunk));
    else
        delete chunk;
}

// False means no binary child at all. A null or empty chunk gives true with out empty, and it is
// left to unpackFlags to refuse it for its size.
bool readBinary(const AttrHolder& a, const char* name, std::vector<uint8_t>& out)
{
    if (!hasChildOfType(a, name, T_BINARY))
        return false;
    Attr::DataChunkPtr chunk = a.getBinaryAttribute(name, false)->getValue();
    out.clear();
    if (chunk && chunk->size() > 0)
        out.assign(chunk->data(), chunk->data() + chunk->size());
    return true;
}

int childCount(const AttrHolder& a)
{
    return a.getAttributeCount();
}

std::vector<std::string> childNames(const AttrHolder& a)
{
    std::vector<std::string> names;
    for (auto it = a.begin(); it != a.end(); ++it)
        names.push_back(it->first);
    return names;
}

// --- the flag chunk: kind 0, length 4, QuickFinish, IsImportant, IsNotImportant, NeedCreateQueue

std::vector<uint8_t> packFlags(const AbstractCommand& c)
{
    NetDataChunk chunk;
    // The order is the stored format: AbstractCommand::load takes the flags back by index, so
    // reordering them would swap their meaning in existing saves.
    const uint8_t flags[4] = {uint8_t(c.QuickFinish), uint8_t(c.IsImportant), uint8_t(c.IsNotImportant),
                              uint8_t(c.NeedCreateQueue)};
    chunk.writeAtStart(flags, 4);
    std::vector<uint8_t> bytes(chunk.getStoredSize());
    chunk.store(bytes.data());
    return bytes;
}

/** The four flag bytes of a stored chunk; false when the bytes are not one whole chunk of at least four. */
bool unpackFlags(const std::vector<uint8_t>& bytes, uint8_t flags[4])
{
    // Checked here rather than by the chunk's own loader, so the fault is reported once, with the command.
    if (bytes.size() < NetDataChunk::HEADER_SIZE + 4)
        return false;
    // Bytes 1 and 2 hold the length, low byte first: 4, 0 gives 4, and 4, 1 gives 4 + 256 = 260.
    // The total must then be exactly the header plus that length, so a cut chunk and one with
    // trailing bytes both fail, while data beyond the four flags is accepted.
    const uint32_t length = uint32_t(bytes[1]) | uint32_t(bytes[2]) << 8;
    if (length < 4 || length > NetDataChunk::DATA_SIZE || bytes.size() != NetDataChunk::HEADER_SIZE + length)
        return false;
    // One object serves all calls, so chunks must be unpacked by one thread at a time. Nested
    // loads do not disturb each other, because the flags are copied out before this function
    // returns.
    static NetDataChunk chunk;  // 10 kB: kept off the stack of a deep tree walk
    if (!chunk.load(bytes.data(), bytes.data() + bytes.size()))
        return false;
    chunk.readAtStart(flags, 4);
    return true;
}

void logError(const std::string& text)
{
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << text;
    OCC::LogStream::endl(log);
}

} // namespace

// ---------------------------------------------------------------------------
// Commands

void AbstractCommand::save(const AttrHolder& attr)
{
    setBinary(attr, "AbstractCmd", packFlags(*this));
    // createFromAttribute looks this text up in the factory registry, so getType must return the
    // name the class is registered under, or the command is left out on loading.
    addString(attr, "CmdType", getType());
    // The queue calls save on each of its commands in turn, which carries the recursion down the
    // tree. Without a sub-queue no "CmdQueue" is written, and load then creates none.
    if (subQueue)
        subQueue->save(addObject(attr, "CmdQueue"));
}

bool AbstractCommand::load(const AttrHolder& attr)
{
    if (hasChild(attr, "AbstractCmd")) {
        std::vector<uint8_t> bytes;
        uint8_t flags[4];
        // Both tests come before the first assignment, so a command with a damaged chunk keeps the
        // flags it had.
        if (!readBinary(attr, "AbstractCmd", bytes) || !unpackFlags(bytes, flags)) {
            logError(std::string("AbstractCommand::load: \"") + getType() +
                     "\" has an \"AbstractCmd\" that is not a chunk of four flag bytes");
            return false;
        }
        QuickFinish = flags[0] != 0;
        IsImportant = flags[1] != 0;
        IsNotImportant = flags[2] != 0;
        NeedCreateQueue = flags[3] != 0;
    } else {
        // The older form, read but never written: four boolean children.
        QuickFinish = readBool(attr, "QuickFinish", false);
        IsImportant = readBool(attr, "IsImportant", false);
        IsNotImportant = readBool(attr, "IsNotImportant", false);
        NeedCreateQueue = readBool(attr, "NeedCreateQueue", false);
    }
    AttrHolder children = objectChild(attr, "CmdQueue");
    if (children) {
        // createQueue is virtual, so a block that needs its own kind of queue gets it here, before
        // any child is added; CommandLoop::load relies on this when it casts subQueue to
        // CmdQueueLoop.
        if (!subQueue)
            createQueue();
        subQueue->load(children);
    }
    return true;
}

// Returns a new command that the caller owns, or null for no object, no type text, an unknown type
// or a failed load. Callers treat null as "no such command", so an absent IF branch needs no
// special case.
AbstractCommand* AbstractCommand::createFromAttribute(const AttrHolder& attr)
{
    CommandBlocksRegistered();
    if (!attr)
        return nullptr;
    std::string type = readString(attr, "CmdType", "");
    if (type.empty())
        return nullptr;
    const auto& registry = ObjectFactory<AbstractCommand>::getRegistry();
    if (registry.find(type) == registry.end()) {
        // A save of another build may hold commands this one does not know: the rest of the queue still loads.
        std::ostream& log = OCC::LogStream::beginEntry("WARNING");
        log << "AbstractCommand::createFromAttribute: \"" << type << "\" names no command type; it is left out";
        OCC::LogStream::endl(log);
        return nullptr;
    }
    AbstractCommand* command = ObjectFactory<AbstractCommand>::createObject(type);
    if (!command)
        return nullptr;
    if (!command->load(attr)) {
        logError("AbstractCommand::createFromAttribute: \"" + type + "\" did not load; it is skipped");
        delete command;
        return nullptr;
    }
    return command;
}

void CommandIF::save(const AttrHolder& attr)
{
    AbstractCommand::save(attr);
    if (condition)
        condition->save(addObject(attr, "Condition"));
    if (onTrue)
        onTrue->save(addObject(attr, "CommandOnTrue"));
    if (onFalse)
        onFalse->save(addObject(attr, "CommandOnFalse"));
    // Without these a loaded IF would not know its mode, nor that its branch is already running.
    setBool(attr, "KeepCondition", keepCondition);
    // An IF that was loaded but not started since has branchStarted false and resumeBranch true.
    // Saving it again in that state must still write true, or the second reload would test the
    // condition anew although the branch already sits in the sub-queue.
    setBool(attr, "BranchStarted", branchStarted || resumeBranch);
}

bool CommandIF::load(const AttrHolder& attr)
{
    if (!AbstractCommand::load(attr))
        return false;
    // load may be called on an IF that already has its parts, and the pointers are about to be
    // overwritten. On a newly created one they are null and the deletes do nothing.
    delete condition;
    delete onTrue;
    delete onFalse;
    condition = createFromAttribute(objectChild(attr, "Condition"));
    onTrue = createFromAttribute(objectChild(attr, "CommandOnTrue"));
    onFalse = createFromAttribute(objectChild(attr, "CommandOnFalse"));
    keepCondition = readBool(attr, "KeepCondition", true);
    resumeBranch = readBool(attr, "BranchStarted", false);
    // A saved true goes into resumeBranch instead, because this object has not had a start event
    // yet; the next start acts on it.
    branchStarted = false;
    return true;
}

void LastCmdExitCode::save(const AttrHolder& attr)
{
    AbstractCommand::save(attr);
    // A loaded test must compare as the saved one did.
    setInt(attr, "ExpectedCode", expectedCode);
    setBool(attr, "MatchEqual", matchEqual);
}

bool LastCmdExitCode::load(const AttrHolder& attr)
{
    if (!AbstractCommand::load(attr))
        return false;
    expectedCode = readInt(attr, "ExpectedCode", 0);
    matchEqual = readBool(attr, "MatchEqual", true);
    // The pointer is not part of a save. Null makes the next use search for the queue again, in
    // the tree this command now belongs to.
    watchedQueue = nullptr;
    return true;
}

// ---------------------------------------------------------------------------
// Queues

void AbstractCmdQueue::save(const AttrHolder& attr)
{
    AttrHolder state = addObject(attr, "AbstractCmdQueue");
    // An IF next in the queue may test the exit code of a command that finished before the save,
    // so the code has to survive with the queue.
    setInt(state, "LastCmdExitCode", LastCmdExitCode);
    AttrHolder list = addObject(state, "Commands");
    int index = 0;
    // The names carry the order: three commands become "0", "1" and "2", and load asks for them by
    // number, whatever order the holder lists its children in.
    for (AbstractCommand* command : commands)
        command->save(addObject(list, std::to_string(index++).c_str()));
}

bool AbstractCmdQueue::load(const AttrHolder& attr)
{
    // The old commands go before anything is read, so the queue is empty even when false is
    // returned for a missing state object.
    clear(false, false);
    AttrHolder state = objectChild(attr, "AbstractCmdQueue");
    if (!state)
        return false;
    LastCmdExitCode = readInt(state, "LastCmdExitCode", 0);
    AttrHolder list = objectChild(state, "Commands");
    if (!list)
        return true;
    const int count = childCount(list);
    // Looks up the numbers 0 to count - 1 and skips those that are missing or give no command.
    // With children "0", "1" and "5" the count is 3, so "5" would not be read; LoadCommandTree
    // refuses such a list beforehand.
    for (int i = 0; i < count; ++i) {
        AttrHolder saved = objectChild(list, std::to_string(i).c_str());
        if (saved)
            if (AbstractCommand* command = AbstractCommand::createFromAttribute(saved))
                addCommand(command, nullptr);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Checked loading

namespace {

// Commands of the top queue are at depth 1, and a child in a sub-queue or a part of an IF is one
// deeper than its owner. Depth 64 passes and 65 fails, which bounds the checker's own recursion.
constexpr int kMaxDepth = 64;           // command levels; deeper trees are not something the game builds
constexpr int kMaxCommands = 100000;    // commands in one tree

// Walks the saved attributes without creating commands: queue and command call each other down the
// tree, and the first fault ends the walk because every caller passes the false on. The counter
// runs over the whole tree, so each tree needs a new Checker. Paths grow with the walk, as in
// "/0/CmdQueue/2/Condition".
struct Checker {
    int commands = 0;
    std::string fault;

    // Always returns false, so that a check can record its message and leave in one statement. An
    // empty type is written as the plain word "command".
    bool fail(const std::string& path, const std::string& type, const std::string& what)
    {
        fault = "LoadCommandTree: " + (type.empty() ? std::string("command") : "\"" + type + "\"") + " at \"" +
                path + "\" " + what;
        return false;
    }

    bool queue(const AttrHolder& owner, const std::string& path, int depth, const std::string& ownerType)
    {
        AttrHolder state = objectChild(owner, "AbstractCmdQueue");
        if (!state)
            return fail(path, ownerType, "has no \"AbstractCmdQueue\" object");
        if (hasChild(state, "LastCmdExitCode") && !hasChildOfType(state, "LastCmdExitCode", T_INTEGER))
            return fail(path, ownerType, "has a \"LastCmdExitCode\" that is not an integer");
        // A queue without a list counts as empty, just as AbstractCmdQueue::load takes it.
        if (!hasChild(state, "Commands"))
            return true;
        AttrHolder list = objectChild(state, "Commands");
        if (!list)
            return fail(path, ownerType, "has \"Commands\" that are not an object");
        const int count = childCount(list);
        for (const std::string& name : childNames(list)) {
            // Children are numbered 0 .. count-1: a name that is no number below the count is impossible.
            char* end = nullptr;
            const long number = name.empty() ? -1 : std::strtol(name.c_str(), &end, 10);
            // The empty name is tested first because end is still null then. strtol alone would
            // take "01", "+1" and " 1" as 1; turning the number back into text refuses them, and
            // *end refuses "1x". If count distinct names all pass, they are exactly 0 to count -
            // 1, so load finds every one.
            if (name.empty() || *end || number < 0 || number >= count || std::to_string(number) != name)
                return fail(path, ownerType, "lists a command \"" + name + "\" outside 0.." + std::to_string(count - 1));
            AttrHolder saved = objectChild(list, name.c_str());
            if (!saved)
                return fail(path + "/" + name, "", "is not an object");
            if (!command(saved, path + "/" + name, depth + 1))
                return false;
        }
        return true;
    }

    bool command(const AttrHolder& c, const std::string& path, int depth)
    {
        // Counted before the type is looked at, so commands of unknown types use up the limit too.
        // The 100000th command passes and the next one fails.
        if (++commands > kMaxCommands)
            return fail(path, "", "is past " + std::to_string(kMaxCommands) + " commands");
        if (depth > kMaxDepth)
            return fail(path, "", "is nested deeper than " + std::to_string(kMaxDepth) + " levels");
        if (!hasChildOfType(c, "CmdType", T_STRING))
            return fail(path, "", "has no \"CmdType\" text");
        const std::string type = readString(c, "CmdType", "");
        // A type this build does not know is left out when the queue loads (with a warning); its own
        // fields are its own business.
        const auto& registry = ObjectFactory<AbstractCommand>::getRegistry();
        if (registry.find(type) == registry.end())
            return true;
        // Makes the same choice as AbstractCommand::load: with a chunk present the four boolean
        // children are not read, so they are checked only in its absence.
        if (hasChild(c, "AbstractCmd")) {
            std::vector<uint8_t> bytes;
            uint8_t flags[4];
            if (!readBinary(c, "AbstractCmd", bytes) || !unpackFlags(bytes, flags))
                return fail(path, type, "has an \"AbstractCmd\" that is not a chunk of four flag bytes");
        } else {
            for (const char* flag : {"QuickFinish", "IsImportant", "IsNotImportant", "NeedCreateQueue"})
                if (hasChild(c, flag) && !hasChildOfType(c, flag, T_BOOLEAN))
                    return fail(path, type, std::string("has a \"") + flag + "\" that is not a boolean");
        }
        if (hasChild(c, "CmdQueue")) {
            AttrHolder sub = objectChild(c, "CmdQueue");
            if (!sub)
                return fail(path, type, "has a \"CmdQueue\" that is not an object");
            // depth is passed on unchanged because queue adds the level itself: the children of a
            // command at depth 3 are checked at depth 4.
            if (!queue(sub, path + "/CmdQueue", depth, type))
                return false;
        }
        if (type == "CommandIF") {
            // Each part may be missing, as CommandIF::save writes only those it still has. No
            // queue lies between the IF and its parts, so the level is added here.
            for (const char* member : {"Condition", "CommandOnTrue", "CommandOnFalse"}) {
                if (!hasChild(c, member))
                    continue;
                AttrHolder saved = objectChild(c, member);
                if (!saved)
                    return fail(path, type, std::string("has a \"") + member + "\" that is not an object");
                if (!command(saved, path + "/" + member, depth + 1))
                    return false;
            }
            for (const char* flag : {"KeepCondition", "BranchStarted"})
                if (hasChild(c, flag) && !hasChildOfType(c, flag, T_BOOLEAN))
                    return fail(path, type, std::string("has a \"") + flag + "\" that is not a boolean");
        }
        if (type == "LastCmdExitCode") {
            if (hasChild(c, "ExpectedCode") && !hasChildOfType(c, "ExpectedCode", T_INTEGER))
                return fail(path, type, "has an \"ExpectedCode\" that is not an integer");
            if (hasChild(c, "MatchEqual") && !hasChildOfType(c, "MatchEqual", T_BOOLEAN))
                return fail(path, type, "has a \"MatchEqual\" that is not a boolean");
        }
        return true;
    }
};

} // namespace

// Works in two passes, first the check and then the real load. The queue is emptied before either,
// so a refused tree leaves it empty rather than with its former commands.
bool LoadCommandTree(const AttrHolder& attr, AbstractCmdQueue& queue)
{
    queue.clear(false, false);
    Checker checker;
    // Without an attribute object the checker does not run and its fault stays empty, which is why
    // the error below has a text of its own for that case.
    if (!attr || !checker.queue(attr, "", 0, "")) {
        logError(attr ? checker.fault : std::string("LoadCommandTree: no attribute object to load from"));
        return false;
    }
    return queue.load(attr);
}

// ---------------------------------------------------------------------------
// Loops (restorable too: a loaded program must keep its loops and their breaks)

void CommandLoop::save(const AttrHolder& attr)
{
    AbstractCommand::save(attr);
    if (condition)
        condition->save(addObject(attr, "Condition"));
    auto* body = static_cast<CmdQueueLoop*>(subQueue);
    if (!body)
        return;
    // Three states are told apart here: a running loop writes its present position, one loaded but
    // not yet started passes on the position it was loaded with, and for any other the value stays
    // -1 and nothing is written.
    int cursor = body->resumeCursor;
    if (body->locked) {
        cursor = 0;
        // An iterator cannot be stored, so the position is counted from the front: with the body
        // A, B, C and the cursor on C the result is 2. This needs the cursor to be valid for the
        // list, which CmdQueueLoop::retire sees to when commands leave it.
        for (auto it = body->commands.begin(); it != body->cursor; ++it)
            ++cursor;
    }
    if (cursor >= 0) {
        setInt(attr, "LoopCursor", cursor);
        setBool(attr, "BreakRequested", body->locked ? body->breakRequested : body->resumeBreak);
    }
}

bool CommandLoop::load(const AttrHolder& attr)
{
    if (!AbstractCommand::load(attr))
        return false;
    delete condition;
    condition = createFromAttribute(objectChild(attr, "Condition"));
    if (!subQueue)
        createQueue();  // also when the loaded flags cleared NeedCreateQueue
    auto* body = static_cast<CmdQueueLoop*>(subQueue);
    // The body holds its own copy of the pointer, and the base load may have created it before the
    // condition was read. Without this line it would not know the condition just loaded.
    body->condition = condition;
    // -1 stands for "no pass to resume". The position stays a number until the next start of the
    // loop turns it into a cursor.
    body->resumeCursor = hasChildOfType(attr, "LoopCursor", T_INTEGER) ? readInt(attr, "LoopCursor", 0) : -1;
    body->resumeBreak = readBool(attr, "BreakRequested", false);
    return true;
}
