#include "SerialPortMap.h"

#include "DeviceChange.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <tuple>

namespace fs = std::filesystem;

namespace {

// Sort rank of a tty name: USB adapters, then ACM modems, then on-board ports; -1 for others.
int Rank(const std::string& name)
{
    static const char* const Prefixes[] = {"ttyUSB", "ttyACM", "ttyS"};
    for (int i = 0; i < 3; ++i) {
        const std::string prefix = Prefixes[i];
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0
            && std::all_of(name.begin() + prefix.size(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return i;
    }
    return -1;
}

unsigned long Number(const std::string& name)
{
    const auto digits = name.find_first_of("0123456789");
    return std::strtoul(name.c_str() + digits, nullptr, 10);
}

// An on-board port exists when the kernel found a UART there: its "type" is not 0 (unknown).
// Without that attribute, a bound driver other than the placeholder serial8250 counts.
bool HasHardware(const fs::path& tty)
{
    std::error_code error;
    if (!fs::exists(tty / "device", error))
        return false;
    std::ifstream typeFile(tty / "type");
    int type = 0;
    if (typeFile >> type)
        return type != 0;
    const fs::path driver = fs::read_symlink(tty / "device" / "driver", error);
    return !error && driver.filename() != "serial8250";
}

std::vector<std::string> SplitList(const std::string& text)
{
    std::vector<std::string> paths;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(':', start);
        paths.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            return paths;
        start = end + 1;
    }
}

// The map as last read, and what it was read from. The search thread and the GUI thread share it.
struct TPortMap
{
    std::mutex Mutex;
    bool Read = false; // Paths holds a reading that no rescan request has outdated
    bool FromVariable = false;
    std::string Variable;
    unsigned DeviceChanges = 0;
    std::vector<std::string> Paths;
    TSerialDeviceSource Source;
};

TPortMap& PortMap()
{
    static TPortMap map;
    return map;
}

// The current map; reads it again when what it came from changed. Called with the mutex held.
const std::vector<std::string>& CurrentPaths(TPortMap& map)
{
    const char* list = std::getenv(SerialPortsVariable);
    const unsigned changes = DeviceChangeCount();
    const bool valid = map.Read && map.FromVariable == (list != nullptr)
                       && (list ? map.Variable == list : map.DeviceChanges == changes);
    if (!valid) {
        map.FromVariable = list != nullptr;
        map.Variable = list ? list : "";
        map.DeviceChanges = changes;
        map.Paths = list ? SplitList(list) : map.Source ? map.Source() : SerialDevicesInSysfs();
        map.Read = true;
    }
    return map.Paths;
}

} // namespace

std::vector<std::string> SerialDevicesInSysfs(const std::string& ttyClassFolder, const std::string& devFolder)
{
    std::vector<std::tuple<int, unsigned long, std::string>> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(ttyClassFolder, error)) {
        const std::string name = entry.path().filename().string();
        const int rank = Rank(name);
        if (rank < 0 || (rank == 2 && !HasHardware(entry.path())))
            continue;
        found.emplace_back(rank, Number(name), name);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (const auto& [rank, number, name] : found)
        paths.push_back((fs::path(devFolder) / name).string());
    return paths;
}

std::vector<std::string> SerialPortPaths()
{
    TPortMap& map = PortMap();
    std::lock_guard lock(map.Mutex);
    return CurrentPaths(map);
}

std::string SerialPortPath(int index)
{
    TPortMap& map = PortMap();
    std::lock_guard lock(map.Mutex);
    const std::vector<std::string>& paths = CurrentPaths(map);
    return index >= 0 && static_cast<size_t>(index) < paths.size() ? paths[index] : std::string();
}

void RescanSerialPorts()
{
    TPortMap& map = PortMap();
    std::lock_guard lock(map.Mutex);
    map.Read = false;
}

TSerialDeviceSource SetSerialDeviceSource(TSerialDeviceSource source)
{
    TPortMap& map = PortMap();
    std::lock_guard lock(map.Mutex);
    std::swap(map.Source, source);
    map.Read = false;
    return source;
}
