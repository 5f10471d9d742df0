// What the program costs while nobody uses it: the real VornC runs for a fixed time in three
// states and its CPU time (every thread, also those that ended) is printed as a share of one core
// over the wall time. Run by hand; prints figures, passes or fails nothing.
//
//   searching   no ECU: the only serial port is a pseudo-terminal on which nothing answers
//   polling     connected to the simulated ECU, its engine running a drive cycle (50 ms data tick)
//   still       connected, the simulated engine standing still, so no gauge changes
//
// Goals: under 0.5 % of a core while searching, under 1.5 % while polling.
// The program runs under the offscreen platform unless QT_QPA_PLATFORM says otherwise (for
// example xcb with DISPLAY set to an Xvfb server). Its settings go to a temporary folder.
//
// Usage: idle_cost_bench [--seconds S] [--warmup S] [--runs N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using TSteady = std::chrono::steady_clock;

struct TOptions
{
    double Seconds = 20;
    double Warmup = 8;
    int Runs = 1;
};

// A child program with its output going to a pipe; ended with SIGTERM.
class TChild
{
public:
    TChild(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env)
    {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0)
            return;
        Pid = fork();
        if (Pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            for (const auto& [name, value] : env)
                setenv(name.c_str(), value.c_str(), 1);
            std::vector<char*> argv;
            for (const std::string& arg : args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        Output = out[0];
    }

    ~TChild()
    {
        if (Pid > 0) {
            kill(Pid, SIGTERM);
            waitpid(Pid, nullptr, 0);
        }
        if (Output >= 0)
            close(Output);
    }

    TChild(const TChild&) = delete;
    TChild& operator=(const TChild&) = delete;

    // The first line the child printed, waiting at most timeoutMs.
    std::string FirstLine(int timeoutMs) const
    {
        std::string line;
        const auto end = TSteady::now() + std::chrono::milliseconds(timeoutMs);
        while (TSteady::now() < end) {
            pollfd p{Output, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            char c = 0;
            if (read(Output, &c, 1) != 1)
                break;
            if (c == '\n')
                return line;
            line += c;
        }
        return {};
    }

    pid_t Pid = -1;

private:
    int Output = -1;
};

// A pseudo-terminal that takes whatever is written to it and never answers. It keeps its own end
// of the terminal open, so the line never hangs up between the program's probes.
class TSilentLine
{
public:
    TSilentLine()
    {
        Master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (Master < 0 || grantpt(Master) != 0 || unlockpt(Master) != 0)
            return;
        Path = ptsname(Master);
        Slave = open(Path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    ~TSilentLine()
    {
        for (int fd : {Slave, Master})
            if (fd >= 0)
                close(fd);
    }
    TSilentLine(const TSilentLine&) = delete;
    TSilentLine& operator=(const TSilentLine&) = delete;

    // Swallows what arrives until the deadline, so the line never fills up.
    void DrainUntil(TSteady::time_point end) const
    {
        char buffer[256];
        for (auto now = TSteady::now(); now < end; now = TSteady::now()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
            pollfd p{Master, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(std::max<long long>(left, 1))) > 0 && read(Master, buffer, sizeof buffer) < 0)
                std::this_thread::sleep_until(end);
        }
    }

    std::string Path;

private:
    int Master = -1;
    int Slave = -1;
};

void Drain(const TSilentLine* line, TSteady::time_point end)
{
    if (line)
        line->DrainUntil(end);
    else
        std::this_thread::sleep_until(end);
}

double CpuSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Whether the program holds the device open (the session keeps the port open while connected).
bool HoldsOpen(pid_t pid, const std::string& device)
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        std::error_code linkError;
        if (fs::read_symlink(entry.path(), linkError) == device)
            return true;
    }
    return false;
}

enum class TState { Searching, Polling, Still };

const char* NameOf(TState state)
{
    switch (state) {
    case TState::Searching: return "searching";
    case TState::Polling: return "polling";
    case TState::Still: return "still";
    }
    return "";
}

// Runs the program in one state; the share of a core in percent, or a negative value on failure.
double Measure(TState state, const fs::path& bin, const TOptions& options, std::string& note)
{
    char folderTemplate[] = "/tmp/idle_cost_bench.XXXXXX";
    if (!mkdtemp(folderTemplate)) {
        note = "no temporary folder";
        return -1;
    }
    const fs::path settings = folderTemplate;

    std::unique_ptr<TSilentLine> silent;
    std::unique_ptr<TChild> simulator;
    std::string port;
    if (state == TState::Searching) {
        silent = std::make_unique<TSilentLine>();
        port = silent->Path;
    } else {
        std::vector<std::string> args{(bin / "ecusim").string()};
        if (state == TState::Still)
            args.push_back("--still");
        simulator = std::make_unique<TChild>(args, std::vector<std::pair<std::string, std::string>>{});
        port = simulator->FirstLine(5000);
    }
    if (port.empty()) {
        note = "no serial line for the program";
        fs::remove_all(settings);
        return -1;
    }

    const char* platform = std::getenv("QT_QPA_PLATFORM");
    double share = -1;
    {
        TChild program({(bin / "VornC").string()}, {{"XDG_CONFIG_HOME", settings.string()},
                                                    {"QT_QPA_PLATFORM", platform ? platform : "offscreen"},
                                                    {"VORNC_SERIAL_PORTS", port}});
        clockid_t clock{};
        if (program.Pid > 0 && clock_getcpuclockid(program.Pid, &clock) == 0) {
            const auto warmEnd = TSteady::now() + std::chrono::duration<double>(options.Warmup);
            Drain(silent.get(), std::chrono::time_point_cast<TSteady::duration>(warmEnd));
            const double cpuStart = CpuSeconds(clock);
            const auto wallStart = TSteady::now();
            const auto end = wallStart + std::chrono::duration<double>(options.Seconds);
            Drain(silent.get(), std::chrono::time_point_cast<TSteady::duration>(end));
            const double cpu = CpuSeconds(clock) - cpuStart;
            const double wall = std::chrono::duration<double>(TSteady::now() - wallStart).count();
            share = 100 * cpu / wall;
            if (state != TState::Searching && !HoldsOpen(program.Pid, port))
                note = "not connected at the end";
            int status = 0;
            if (waitpid(program.Pid, &status, WNOHANG) != 0)
                note = "the program ended early";
        } else {
            note = "the program did not start";
        }
    }
    fs::remove_all(settings);
    return share;
}

bool ParseOptions(int argc, char** argv, TOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return false;
        const char* value = argv[++i];
        if (arg == "--seconds")
            options.Seconds = std::atof(value);
        else if (arg == "--warmup")
            options.Warmup = std::atof(value);
        else if (arg == "--runs")
            options.Runs = std::atoi(value);
        else
            return false;
    }
    return options.Seconds > 0 && options.Warmup >= 0 && options.Runs > 0;
}

} // namespace

int main(int argc, char** argv)
{
    TOptions options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [--seconds S] [--warmup S] [--runs N]\n", argv[0]);
        return 2;
    }
    const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    std::printf("VornC in %s, %s platform, %.0f s per run after %.0f s of warm-up\n", bin.c_str(),
                platform ? platform : "offscreen", options.Seconds, options.Warmup);
    for (TState state : {TState::Searching, TState::Polling, TState::Still}) {
        for (int run = 0; run < options.Runs; ++run) {
            std::string note;
            const double share = Measure(state, bin, options, note);
            if (share < 0)
                std::printf("%-10s failed: %s\n", NameOf(state), note.c_str());
            else
                std::printf("%-10s %6.2f %% of a core%s%s\n", NameOf(state), share, note.empty() ? "" : "  note: ",
                            note.c_str());
            std::fflush(stdout);
        }
    }
    return 0;
}
