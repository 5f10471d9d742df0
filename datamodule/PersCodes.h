// Customer-variant feature codes and the parameter-id table. The resource library names each
// feature bit by a short code text; the program asks for the texts once and later hands a text
// back to ask whether the variant has that feature.
#pragma once

#include <cstdint>
#include <string>

// ECU parameter id by parameter number; the identity after InitPersCodes.
extern uint32_t ParamIdTable[256];

// Builds the code text of each feature bit with the library's _GetPersCode and fills
// ParamIdTable. Runs once after the library is bound and _InitPers has run.
void InitPersCodes();

// The code text of one feature bit (empty before InitPersCodes).
std::string GetPersCodeText(unsigned bit);

std::string GetPersCode20();
std::string GetPersCode200();
std::string GetPersCode1000();
std::string GetPersCode2000();
std::string GetPersCode4000();
std::string GetPersCode8000();
std::string GetPersCode10000();
std::string GetPersCode20000();
std::string GetPersCode800000();
std::string GetPersCode4000000();

// Whether the variant has the feature of a code text (_GetPersData, its low byte).
bool HasPersFeature(const std::string& code);
