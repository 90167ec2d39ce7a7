// The developer's console socket: who may talk to it, the message bound, the connection bound, and the client.
#include "platform/DebugPipe.h"
#include "support/SocketFolder.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

using plat::DebugPipeServer;

namespace {

/// A connected client socket, raw, so a test can send what the game's own client never would.
struct RawClient {
    int fd = -1;
    explicit RawClient(const std::string& path)
    {
        fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~RawClient()
    {
        if (fd >= 0) ::close(fd);
    }
    bool send(const std::string& bytes) const { return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size()); }
    /// Whether the server closed its end (a read sees the end, or nothing but the end, within a while).
    bool closedByServer() const
    {
        char buffer[8192];
        for (int i = 0; i < 200; ++i) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n == 0) return true;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
};

/// Polls until a message or a refusal arrives (the kernel hands a new connection to accept at once, but give it time).
DebugPipeServer::PollResult pollUntilSomething(DebugPipeServer& server)
{
    DebugPipeServer::PollResult all;
    for (int i = 0; i < 500 && all.messages.empty() && all.refusals.empty(); ++i) {
        DebugPipeServer::PollResult r = server.poll();
        all.messages.insert(all.messages.end(), r.messages.begin(), r.messages.end());
        all.refusals.insert(all.refusals.end(), r.refusals.begin(), r.refusals.end());
        if (all.messages.empty() && all.refusals.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return all;
}

bool foreignPeer(int, uint32_t& uid, int32_t& pid)
{
    uid = uint32_t(::geteuid()) + 1000;
    pid = 4242;
    return true;
}

struct PipeFixture : ::testing::Test {
    testsupport::SocketFolder folder;
    std::string path = (folder.path / "tv" / "debug.sock").string();
    DebugPipeServer server;
    void SetUp() override
    {
        std::string why;
        ASSERT_TRUE(server.open(path, why)) << why;
    }
    void TearDown() override
    {
        DebugPipeServer::setPeerUidReader(nullptr);
        DebugPipeServer::setClockReader(nullptr);
    }
};

/// The pipe's clock in tests: time passes only when the test says so.
int64_t g_fakeNow = 0;
int64_t fakeClock() { return g_fakeNow; }

/// Opens every connection the server keeps, one after another, `step` milliseconds of the fake clock apart.
std::vector<std::unique_ptr<RawClient>> fillEveryConnection(DebugPipeServer& server, const std::string& path, int64_t step)
{
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < DebugPipeServer::kMaxConnections; ++i) {
        clients.push_back(std::make_unique<RawClient>(path));
        if (clients.back()->fd < 0) break;
        for (int polls = 0; polls < 500 && server.openConnections() <= i; ++polls) server.poll();
        g_fakeNow += step;
    }
    return clients;
}

}  // namespace

TEST_F(PipeFixture, TakesEachMessageUpToItsZeroByteAndAnswersTheClient)
{
    // Its folder was made private, the socket is the user's.
    struct stat st;
    ASSERT_EQ(::lstat((folder.path / "tv").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(plat::isPrivateSocket(path));

    RawClient client(path);
    ASSERT_GE(client.fd, 0);
    ASSERT_TRUE(client.send(std::string("x = 1\0ignored", 13)));
    ASSERT_TRUE(client.send(std::string("\0late", 5)));
    ASSERT_TRUE(client.send("no zero byte"));
    DebugPipeServer::PollResult got = pollUntilSomething(server);
    for (int i = 0; i < 50 && got.messages.size() < 3; ++i) {
        const DebugPipeServer::PollResult more = server.poll();
        got.messages.insert(got.messages.end(), more.messages.begin(), more.messages.end());
    }
    ASSERT_EQ(got.messages.size(), 3u);
    EXPECT_TRUE(got.refusals.empty());
    EXPECT_EQ(got.messages[0].text, "x = 1");
    EXPECT_EQ(got.messages[1].text, "");  // a first byte of zero: an empty text
    EXPECT_EQ(got.messages[2].text, "no zero byte");

    server.answer(got.messages[0].connection, "ok");
    char buffer[64] = {};
    ssize_t n = -1;
    for (int i = 0; i < 200 && n < 0; ++i) {
        n = ::recv(client.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(std::string(buffer, size_t(n > 0 ? n : 0)), "ok");
}

TEST_F(PipeFixture, AMessagePastTheBoundClosesItsConnectionUnread)
{
    RawClient client(path);
    ASSERT_GE(client.fd, 0);
    // Exactly the bound is taken; one byte more is not.
    ASSERT_TRUE(client.send(std::string(DebugPipeServer::kMaxMessage - 1, 'a') + '\0'));
    DebugPipeServer::PollResult got = pollUntilSomething(server);
    ASSERT_EQ(got.messages.size(), 1u);
    EXPECT_EQ(got.messages[0].text.size(), DebugPipeServer::kMaxMessage - 1);

    ASSERT_TRUE(client.send(std::string(DebugPipeServer::kMaxMessage + 1, 'b')));
    got = pollUntilSomething(server);
    EXPECT_TRUE(got.messages.empty());
    ASSERT_EQ(got.refusals.size(), 1u);
    EXPECT_NE(got.refusals[0].find("4097 bytes"), std::string::npos) << got.refusals[0];
    EXPECT_EQ(server.openConnections(), 0);
    EXPECT_TRUE(client.closedByServer());
}

TEST_F(PipeFixture, AConnectionOfAnotherUserIsClosedAtOnce)
{
    DebugPipeServer::setPeerUidReader(foreignPeer);
    RawClient client(path);
    ASSERT_GE(client.fd, 0);
    client.send("os.execute('rm -rf /')");
    const DebugPipeServer::PollResult got = pollUntilSomething(server);
    EXPECT_TRUE(got.messages.empty());
    ASSERT_EQ(got.refusals.size(), 1u);
    EXPECT_NE(got.refusals[0].find("process 4242"), std::string::npos) << got.refusals[0];
    EXPECT_EQ(server.openConnections(), 0);
    EXPECT_TRUE(client.closedByServer());
    // The check answers again for the user himself.
    DebugPipeServer::setPeerUidReader(nullptr);
    RawClient own(path);
    own.send("y = 2");
    EXPECT_EQ(pollUntilSomething(server).messages.size(), 1u);
}

TEST_F(PipeFixture, AFloodOfConnectionsKeepsOnlyTheBoundOpen)
{
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < DebugPipeServer::kMaxConnections + 3; ++i) {
        clients.push_back(std::make_unique<RawClient>(path));
        server.poll();  // the listener's backlog is short: the game accepts every frame
    }
    for (int i = 0; i < 20; ++i) server.poll();
    EXPECT_EQ(server.openConnections(), DebugPipeServer::kMaxConnections);
    // The first ones stay served.
    ASSERT_GE(clients[0]->fd, 0);
    clients[0]->send("z = 3");
    EXPECT_EQ(pollUntilSomething(server).messages.size(), 1u);
}

TEST(DebugPipe, RefusesAFolderOthersMayEnterAndASecondGameOnTheSamePath)
{
    testsupport::SocketFolder folder;
    const std::filesystem::path open = folder.path / "open";
    std::filesystem::create_directories(open);
    ::chmod(open.c_str(), 0755);
    DebugPipeServer server;
    std::string why;
    EXPECT_FALSE(server.open((open / "debug.sock").string(), why));
    EXPECT_NE(why.find("closed to everyone else"), std::string::npos) << why;
    EXPECT_FALSE(std::filesystem::exists(open / "debug.sock"));

    const std::string path = (folder.path / "p" / "debug.sock").string();
    ASSERT_TRUE(server.open(path, why)) << why;
    DebugPipeServer second;
    EXPECT_FALSE(second.open(path, why));
    EXPECT_NE(why.find("another game listens"), std::string::npos) << why;
    // Closing removes the socket's file; a stale one left behind is taken over.
    server.close();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(second.open(path, why)) << why;
}

TEST(DebugPipe, TheClientWaitsForTheAnswerAndRefusesWhatTheGameWouldNot)
{
    testsupport::SocketFolder folder;
    const std::string path = (folder.path / "c" / "debug.sock").string();
    std::string answer;
    EXPECT_FALSE(plat::sendDebugPipeText(path, "x = 1", 100, answer));
    EXPECT_NE(answer.find("no private socket"), std::string::npos) << answer;

    DebugPipeServer server;
    std::string why;
    ASSERT_TRUE(server.open(path, why)) << why;
    EXPECT_FALSE(plat::sendDebugPipeText(path, std::string(DebugPipeServer::kMaxMessage, 'a'), 100, answer));
    EXPECT_NE(answer.find("longer than 4095"), std::string::npos) << answer;

    bool sent = false;
    std::thread client([&] { sent = plat::sendDebugPipeText(path, "return 6 * 7", 5000, answer); });
    DebugPipeServer::PollResult got = pollUntilSomething(server);
    ASSERT_EQ(got.messages.size(), 1u);
    EXPECT_EQ(got.messages[0].text, "return 6 * 7");
    server.answer(got.messages[0].connection, "ok\n42");
    client.join();
    EXPECT_TRUE(sent);
    EXPECT_EQ(answer, "ok\n42");
}

TEST_F(PipeFixture, ClientsThatSayNothingGiveWayToNewOnesOnceQuietLongEnough)
{
    g_fakeNow = 1000000;
    DebugPipeServer::setClockReader(fakeClock);
    std::vector<std::unique_ptr<RawClient>> quiet = fillEveryConnection(server, path, 0);
    ASSERT_EQ(server.openConnections(), DebugPipeServer::kMaxConnections);

    // Quiet for a moment only: the newcomer is the one turned away.
    g_fakeNow += 1000;
    RawClient early(path);
    DebugPipeServer::PollResult got = pollUntilSomething(server);
    ASSERT_EQ(got.refusals.size(), 1u);
    EXPECT_NE(got.refusals[0].find("are open already"), std::string::npos) << got.refusals[0];
    EXPECT_TRUE(early.closedByServer());

    // Quiet past the yield: the quietest gives way and the newcomer is heard.
    g_fakeNow += DebugPipeServer::kYieldSeconds * 1000;
    RawClient late(path);
    ASSERT_TRUE(late.send("x = 1"));
    got = pollUntilSomething(server);
    ASSERT_EQ(got.messages.size(), 1u);
    EXPECT_EQ(got.messages[0].text, "x = 1");
    ASSERT_EQ(got.refusals.size(), 1u);
    EXPECT_NE(got.refusals[0].find("quiet for 6 s was closed to make room"), std::string::npos) << got.refusals[0];
    EXPECT_TRUE(quiet[0]->closedByServer());
    EXPECT_EQ(server.openConnections(), DebugPipeServer::kMaxConnections);

    // A message that waits unread while the game was busy keeps its client: another quiet one gives way.
    g_fakeNow += 20 * 1000;
    ASSERT_TRUE(quiet[1]->send("y = 2"));
    RawClient third(path);
    got = pollUntilSomething(server);
    ASSERT_EQ(got.messages.size(), 1u);
    EXPECT_EQ(got.messages[0].text, "y = 2");
    EXPECT_TRUE(quiet[2]->closedByServer());

    // Past the idle limit every quiet connection is closed.
    g_fakeNow += DebugPipeServer::kIdleSeconds * 1000 + 1;
    server.poll();
    EXPECT_EQ(server.openConnections(), 0);
}

// Four clients that keep sending used to keep every other out for as long as they talked.
TEST_F(PipeFixture, ClientsThatKeepSendingTakeTurnsWithANewcomerOnceOpenLongEnough)
{
    g_fakeNow = 2000000;
    DebugPipeServer::setClockReader(fakeClock);
    // The first came first.
    std::vector<std::unique_ptr<RawClient>> talkers = fillEveryConnection(server, path, 1000);
    ASSERT_EQ(server.openConnections(), DebugPipeServer::kMaxConnections);
    /// Each talker sends a line and the server reads them all, as happens every frame while they talk.
    auto everyoneTalks = [&] {
        for (const auto& t : talkers) ASSERT_TRUE(t->send("x = 1"));
        size_t heard = 0;
        for (int polls = 0; polls < 500 && heard < talkers.size(); ++polls) heard += server.poll().messages.size();
        ASSERT_EQ(heard, talkers.size());
    };
    everyoneTalks();

    // Open a short while only: the newcomer is turned away.
    RawClient early(path);
    DebugPipeServer::PollResult got = pollUntilSomething(server);
    ASSERT_EQ(got.refusals.size(), 1u);
    EXPECT_NE(got.refusals[0].find("are open already"), std::string::npos) << got.refusals[0];
    EXPECT_TRUE(early.closedByServer());

    // Open past the yield: the one open the longest gives way while every one talks, and the newcomer is heard.
    g_fakeNow += DebugPipeServer::kYieldSeconds * 1000;
    everyoneTalks();
    RawClient late(path);
    ASSERT_TRUE(late.send("y = 2"));
    got = pollUntilSomething(server);
    ASSERT_EQ(got.refusals.size(), 1u);
    EXPECT_NE(got.refusals[0].find("open for 9 s was closed to make room"), std::string::npos) << got.refusals[0];
    if (got.messages.empty()) got = pollUntilSomething(server);
    ASSERT_EQ(got.messages.size(), 1u);
    EXPECT_EQ(got.messages[0].text, "y = 2");
    EXPECT_TRUE(talkers[0]->closedByServer());
    EXPECT_EQ(server.openConnections(), DebugPipeServer::kMaxConnections);
}
