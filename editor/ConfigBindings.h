// The numeric entries of the configuration window that edit one variable of the data module:
// the variable and element each entry is bound to, its limits, step and unit, and whether Enter
// commits it through the window's shared commit path or a handler of its own page.
#pragma once

#include <span>

struct TConfigBinding
{
    const char* Control;
    int DataCode;
    int DataIndex; // -1: a plain variable
    double MinValue;
    double MaxValue;
    double Precision;
    const char* Unit; // empty: no unit label
    bool SharedCommit;
};

std::span<const TConfigBinding> ConfigBindings();
