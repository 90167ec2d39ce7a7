/** @file MessageRecordFuzz.cpp Feeds arbitrary bytes to a game message's and its argument's saved records. */
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "StrategicLevel/events/SLMessageManager.h"
#include "core/attr/Attr.h"
#include "core/io/DataChunk.h"

namespace {

Attr::DataChunkPtr bytesOf(const uint8_t* data, size_t size)
{
    auto* chunk = new OCC::DataChunk(int(size));
    if (size) std::memcpy(chunk->data(), data, size);
    return Attr::DataChunkPtr(chunk);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The same bytes as the message's record and as its one argument's.
    const AttrHolder root = AttrHolder::createObject("root");
    const AttrHolder node = root.getObjectAttribute("MessageManager", true).getObjectAttribute("Message_0", true);
    node.getBinaryAttribute("SLMessage", true)->setValue(bytesOf(data, size));
    node.getObjectAttribute("Arguments", true).getObjectAttribute("0", true).getBinaryAttribute("SLMessageArg", true)->setValue(bytesOf(data, size));
    // A damaged record fails the load (the save is then refused), and the message is kept all the same.
    SLMessageManager messages;
    messages.load(root);
    if (messages.getMessageCount() != 1) __builtin_trap();
    // What was read saves and loads back the same.
    const AttrHolder again = AttrHolder::createObject("again");
    messages.store(again);
    SLMessageManager reloaded;
    if (!reloaded.load(again) || reloaded.getMessageCount() != 1) __builtin_trap();
    const SLMessage& a = *messages.getMessage(0);
    const SLMessage& b = *reloaded.getMessage(0);
    if (a.getType() != b.getType() || a.getIds() != b.getIds() || a.getSource() != b.getSource() || a.getArgCount() != b.getArgCount())
        __builtin_trap();
    // A link comes back as the same data, and what a click would run is the game's own command for it.
    for (size_t i = 0; i < a.getArgCount(); ++i) {
        const SLMessageArg* x = a.getArg(i);
        const SLMessageArg* y = b.getArg(i);
        if (!x || !y || x->Link.kind != y->Link.kind || x->script() != y->script()) __builtin_trap();
        bool refused = false;
        const SLMessageLink again = SLMessageLink::fromScript(x->script(), refused);
        if (refused || again.kind != x->Link.kind || again.command() != x->script()) __builtin_trap();
    }
    return 0;
}
