// Sets the COM index mapping for the life of the object and puts the old one back afterwards.
#pragma once

#include <optional>
#include <string>
#include <vector>

class TSerialPortsEnvironment
{
public:
    // Index i maps to paths[i]; an empty path is a port that does not exist.
    explicit TSerialPortsEnvironment(const std::vector<std::string>& paths);
    ~TSerialPortsEnvironment();

    // Maps the indexes anew; the destructor still puts back the mapping from before construction.
    // Use this rather than assigning a new object, whose constructor would save the mapping that
    // the old object then puts back over it (a pseudo-terminal path of an earlier test).
    void Replace(const std::vector<std::string>& paths);

    TSerialPortsEnvironment(const TSerialPortsEnvironment&) = delete;
    TSerialPortsEnvironment& operator=(const TSerialPortsEnvironment&) = delete;

private:
    std::optional<std::string> Saved;
};
