/**
 * @file DebugPipeInputFuzz.cpp Arbitrary bytes as what a client sends the debug pipe: each run a client connects,
 * sends the bytes as packets (split at every 0xFF byte, which no UTF-8 text holds), and the game's frames take them.
 */
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "FuzzScratch.h"
#include "core/diag/LogStream.h"
#include "debug/visualisers/DebugManager.h"

namespace {

using debugvis::DebugManager;

constexpr size_t kMaxPackets = 64;

/// What the manager logs of a pipe's text stays one bounded line without control bytes.
struct LoggedTextCheck : OCC::LogStream::Observer {
    void onLogEntry(const std::string&, const std::string& text) override
    {
        if (text.find("from the debug pipe: ") == std::string::npos) return;
        if (text.size() > 64 + 4 * DebugManager::kLoggedBytes) __builtin_trap();
        for (const char c : text)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) __builtin_trap();
    }
};

std::string& socketPath()
{
    static std::string path = fuzzing::scratchFolder() + "/p/debug.sock";
    return path;
}

DebugManager& serving()
{
    static DebugManager* manager = [] {
        DebugManager* m = &DebugManager::getInstance();
        if (!m->startPipeAt(socketPath())) __builtin_trap();
        // Never destroyed: the log outlives every static object and may be written to during their destruction.
        OCC::LogStream::addObserver(new LoggedTextCheck);
        return m;
    }();
    return *manager;
}

int connectClient()
{
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socketPath().c_str(), sizeof addr.sun_path - 1);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) __builtin_trap();
    return fd;
}

bool isAnswer(const std::string& answer)
{
    for (const char* start : {"ok", "error: ", "dropped: ", "refused: "})
        if (answer.rfind(start, 0) == 0) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DebugManager& manager = serving();
    std::vector<std::string> packets(1);
    for (size_t i = 0; i < size && packets.size() <= kMaxPackets; ++i) {
        if (data[i] == 0xFF)
            packets.emplace_back();
        else
            packets.back().push_back(char(data[i]));
    }
    if (packets.size() > kMaxPackets) packets.resize(kMaxPackets);

    const int client = connectClient();
    size_t sent = 0;
    bool pastTheBound = false, ended = false;
    for (const std::string& packet : packets) {
        if (::send(client, packet.data(), packet.size(), MSG_DONTWAIT | MSG_NOSIGNAL) != ssize_t(packet.size())) break;
        ++sent;
        // A packet past the bound is refused and ends its connection; an empty one reads as the client's end.
        pastTheBound = packet.size() > plat::DebugPipeServer::kMaxMessage;
        ended = pastTheBound || packet.empty();
        if (ended) break;
    }
    // The kernel hands the connection and its packets over at once: a few frames take them all.
    const size_t frames = sent / size_t(plat::DebugPipeServer::kMaxReadsPerPoll) + 3;
    for (size_t i = 0; i < frames; ++i) manager.runPendingConsoleText();

    std::vector<std::string> answers;
    char buffer[plat::DebugPipeServer::kMaxMessage + 1];
    for (ssize_t n; (n = ::recv(client, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;) answers.emplace_back(buffer, size_t(n));
    ::close(client);
    manager.runPendingConsoleText();  // the connection's end is seen and it is closed

    // Each message has its one answer; a connection that ended hears no more than what came before its end, and a
    // packet past the bound is told why as the last word.
    for (const std::string& answer : answers)
        if (!isAnswer(answer)) __builtin_trap();
    if (!ended && answers.size() != sent) __builtin_trap();
    if (ended && answers.size() > sent) __builtin_trap();
    if (pastTheBound && (answers.empty() || answers.back().rfind("refused: ", 0) != 0)) __builtin_trap();
    return 0;
}
