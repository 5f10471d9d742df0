// A file compiled into the library: its number and bytes.
#pragma once

struct TEmbeddedFile
{
    int Number;
    const unsigned char* Bytes;
    int Size;
};

// The built-in configurations, by resource number, enciphered with BuiltinConfigurationsKey
// (generated from configurations/ at build time).
extern const TEmbeddedFile BuiltinConfigurations[];
extern const int BuiltinConfigurationsCount;
extern const char BuiltinConfigurationsKey[];
