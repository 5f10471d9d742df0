// The data of one customer variant, read from its data file: an INI-style text, "[section]" lines
// and "key=value" lines, ';' or '#' starting a comment line. Keys and sections compare without
// regard to letter case; texts are UTF-8 in the file and Windows-1252 once read.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

class TVariantData
{
public:
    // Reads a data file; false (and empty data) when it cannot be read.
    bool Load(const std::string& fileName);

    std::string AppName;
    std::string RegKey;
    std::string ConfigFileKey;
    int ProgrammeNumber = 0;
    int CustomerCode = 0;
    int CustomerSubCode = 0;
    int DefaultFuelType = 0;
    std::vector<int> DefaultInjectors;
    int DefaultKMapRows = 0;
    int DefaultKMapColumns = 0;
    std::set<std::string> Features;            // code texts of the features the variant has
    std::map<unsigned, std::string> FeatureCodes; // feature bit -> code text
    std::map<int, std::string> InjectorNames;  // injector code -> display name
    std::map<int, std::string> ConfigExtensions;   // ECU type -> extension; -1 for any other type
    std::map<int, std::string> FirmwareExtensions; // the same for firmware files
    std::set<int> SecondFamilyTypes;           // ECU types of the second family; others are of the first
    // Built-in configuration numbers: "family/fuel/group/injector", "family/fuel/group" or
    // "family/default" -> number.
    std::map<std::string, int> Configurations;
};
