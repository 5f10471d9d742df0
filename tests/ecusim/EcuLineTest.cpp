// The line itself: the trace of received frames, byte-by-byte hosts, incomplete frames, hosts
// that close and reopen the port, pacing, and the command-line program.
#include "EcuSimFixture.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <algorithm>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using EcuLine = TEcuSimFixture;

TEST_F(EcuLine, TraceHoldsEveryFrameExactlyAsReceived)
{
    ASSERT_NO_FATAL_FAILURE(OpenSession());
    TBytes damaged = WithChecksum({0x11, 0x40, 0x05});
    damaged.back() ^= 0x55;
    Sim.InjectSilence(1);
    const TBytes frames[] = {WithChecksum({0x08, 0x40}), damaged, WithChecksum({0x37, 0x45, 0x03, 1, 0})};
    Client->Transact(frames[0], false);
    Client->Transact(frames[1]);
    Client->Transact(frames[2]);

    const auto trace = Sim.Trace();
    ASSERT_EQ(trace.size(), 4u);
    EXPECT_EQ(trace[0], WithChecksum({0x01, 0x00, SessionStartConstant}));
    EXPECT_EQ(trace[1], frames[0]) << "a frame left unanswered is traced too";
    EXPECT_EQ(trace[2], frames[1]);
    EXPECT_EQ(trace[3], frames[2]);

    Sim.ClearTrace();
    EXPECT_TRUE(Sim.Trace().empty());
}

TEST_F(EcuLine, ByteByByteHostGetsEachEchoBeforeSendingTheNext)
{
    const TBytes frame = WithChecksum({0x00, 0x02});
    for (uint8_t b : frame) {
        Client->Send({b});
        EXPECT_EQ(Client->Read(1), TBytes{b});
    }
    EXPECT_EQ(Client->ReadReply(), WithChecksum({0x53, 0x04, 0x01, 0x10, 0x03, 0x05}));
    EXPECT_EQ(Sim.Trace().back(), frame);
}

// Real serial timing is what is tested here: a gap of 20 ms, waited out once.
TEST_F(EcuLine, IncompleteFrameIsDroppedAfterTheGap)
{
    Sim.SetFrameGap(std::chrono::milliseconds(20));
    Client->Send({0x08});
    ASSERT_EQ(Client->Read(1), TBytes{0x08});
    std::this_thread::sleep_for(std::chrono::milliseconds(60));

    const auto exchange = Request({0x00, 0x02});
    EXPECT_EQ(exchange.Reply, WithChecksum({0x53, 0x04, 0x01, 0x10, 0x03, 0x05}));
    EXPECT_EQ(Sim.Trace().size(), 1u);
}

TEST_F(EcuLine, HostMayCloseAndReopenThePort)
{
    ASSERT_NO_FATAL_FAILURE(OpenSession());
    Client.reset();
    Client = std::make_unique<TRawSerialClient>(Sim.SlavePath());
    ASSERT_TRUE(Client->IsOpen());
    EXPECT_EQ(Request({0x08, 0x40}).Reply, WithChecksum({0x53, 0x01, 0x37}));
}

// A host takes the line as the program does (TIOCEXCL and a lock) and dies without giving it back:
// the simulator frees the line, so a host started again finds it. A live holder keeps it.
TEST_F(EcuLine, LineOfAHostThatDiedIsFreedForTheNext)
{
    Client.reset();
    const std::string path = Sim.SlavePath();
    const auto exclusive = [&path] {
        // Opening an exclusive line fails, except for root, who may ask.
        const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            return errno == EBUSY;
        int flag = 0;
        ioctl(fd, TIOCGEXCL, &flag);
        ::close(fd);
        return flag != 0;
    };
    const int holder = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    ASSERT_EQ(ioctl(holder, TIOCEXCL), 0);

    // Another descriptor of the line closes (root may open it); an exchange on the holder's own
    // line shows the simulator has seen that.
    ::close(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK));
    const TBytes identify = WithChecksum({0x00, 0x02});
    ASSERT_EQ(::write(holder, identify.data(), identify.size()), ssize_t(identify.size()));
    TBytes answer;
    uint8_t buffer[32];
    for (int waits = 0; answer.size() < identify.size() + 7 && waits < 200; ++waits) {
        pollfd p{holder, POLLIN, 0};
        if (::poll(&p, 1, 10) > 0)
            answer.insert(answer.end(), buffer, buffer + std::max<ssize_t>(::read(holder, buffer, sizeof buffer), 0));
    }
    EXPECT_EQ(answer.size(), identify.size() + 7);
    EXPECT_TRUE(exclusive()) << "a live holder keeps the line";

    ::close(holder); // dies: no TIOCNXCL
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (exclusive() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_FALSE(exclusive());
    Client = std::make_unique<TRawSerialClient>(path);
    ASSERT_TRUE(Client->IsOpen());
    EXPECT_EQ(Request({0x00, 0x02}).Reply, WithChecksum({0x53, 0x04, 0x01, 0x10, 0x03, 0x05}));
}

TEST_F(EcuLine, ChangesFromTheTestThreadReachTheNextReply)
{
    ASSERT_NO_FATAL_FAILURE(OpenSession());
    for (int value = 0; value < 50; ++value) {
        Sim.SetParam(0x40, 0, value);
        ASSERT_EQ(Request({0x08, 0x40}).Reply, WithChecksum({0x53, 0x01, static_cast<uint8_t>(value)}));
    }
}

// Loose on purpose: at 2400 baud an Identify exchange (3 echo + 7 reply bytes) takes 41.7 ms
// of line time when paced; only that lower bound is checked.
TEST(EcuPacing, PacedOutputTakesTheLineTimeOfTheHostsSpeed)
{
    TEcuSimulator sim;
    ASSERT_TRUE(sim.Start());
    sim.SetPacing(true);
    TRawSerialClient client(sim.SlavePath(), B2400);
    ASSERT_TRUE(client.IsOpen());

    const auto start = std::chrono::steady_clock::now();
    const auto exchange = client.Transact(WithChecksum({0x00, 0x02}));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(exchange.Reply.size(), 7u);
    EXPECT_GE(elapsed, std::chrono::milliseconds(38));
}

// The program answers as a supported ECU of the first family; SIGUSR1 pulls its cable (frames are
// echoed, never answered) and SIGUSR2 puts it back.
TEST(EcuProgram, ServesItsLineWithACableThatCanBePulledUntilTerminated)
{
    int out[2];
    int err[2];
    ASSERT_EQ(pipe(out), 0);
    ASSERT_EQ(pipe(err), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    char program[] = ECUSIM_PROGRAM;
    char* argv[] = {program, nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);

    FILE* stream = fdopen(out[0], "r");
    FILE* notes = fdopen(err[0], "r");
    char line[256] = {};
    ASSERT_NE(fgets(line, sizeof line, stream), nullptr);
    std::string path(line);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), '\n');
    path.pop_back();
    {
        TRawSerialClient client(path);
        ASSERT_TRUE(client.IsOpen()) << path;
        const TBytes identify = WithChecksum({0x00, 0x02});
        const TBytes identity = WithChecksum({0x53, 0x06, 0x12, 55, 0x07, 0x04, 0x00, 0x00});
        EXPECT_EQ(client.Transact(identify).Reply, identity);

        kill(pid, SIGUSR1);
        ASSERT_NE(fgets(line, sizeof line, notes), nullptr);
        EXPECT_STREQ(line, "ecusim: cable pulled\n");
        const TRawSerialClient::TExchange pulled = client.Transact(identify, false);
        EXPECT_EQ(pulled.Echo, identify);
        EXPECT_TRUE(client.ReadReply(100).empty());

        kill(pid, SIGUSR2);
        ASSERT_NE(fgets(line, sizeof line, notes), nullptr);
        EXPECT_STREQ(line, "ecusim: cable back\n");
        EXPECT_EQ(client.Transact(identify).Reply, identity);
    }
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    fclose(stream);
    fclose(notes);
}

} // namespace
