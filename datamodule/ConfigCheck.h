// The check a configuration passes before any of it is loaded. Installers pass configuration files
// around by mail and on sticks, and a load goes on into the ECU: a damaged or hostile file must be
// refused whole, before a single value reaches the cache. A configuration passes when every key a
// load reads holds a number that fits the ECU element it fills, every key that every
// configuration holds is there, and, for a file, the file ends after a whole line.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

class TConfigIni;

// Where a check stopped: the section and the key (for a file that ends badly, the key of its last
// line).
struct TConfigFault
{
    QByteArray Section;
    QByteArray Key;
};

class TConfigCheck
{
public:
    // A configuration file holds the keys a save writes; a built-in configuration lacks the keys
    // that only name the file and the program that saved it.
    enum class TSource { File, Builtin };

    // The first key of a configuration that a load for an ECU of the first or the second family
    // must not take:
    // a number that does not fit the element it fills (or that is no number at all), or a key
    // that every configuration holds and this one lacks. Empty when the configuration may be
    // loaded.
    static std::optional<TConfigFault> Check(const TConfigIni& ini, bool secondFamily, TSource source);

    // The last line of an enciphered configuration file that ends anywhere but after a whole
    // line: within the line, or short of the two bytes that close a line of numbered keys. Empty
    // when the file ends as a save leaves it.
    static std::optional<TConfigFault> CheckEnd(QByteArrayView image, QByteArrayView cipherKey);
};
