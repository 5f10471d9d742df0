// A language library for the translator's tests. Entry n of its string table reads "E<n>" so that
// a test sees which entry it got, except for the entries below and the long texts 900 and 901 of
// every language (entries 900, 1900, ...). STUB_MAX_LANGUAGES is the count
// _MaxLanguages reports; STUB_MAX_STRINGS, when defined, the count _MaxStrings reports.
#include "ModuleResources.h"

#include <cstdint>
#include <map>
#include <string>

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::u16string Text(int entry)
{
    if (entry % 1000 == 900)
        return std::u16string(3000, u'x');
    if (entry % 1000 == 901)
        return std::u16string(300, u'\u00e9');
    switch (entry) {
    case 0: return u"Lingua zero";
    case 1: return u"1";
    case 2: return u"1252";
    case 3: return u"0123456789";
    case 1000: return u"Lingua uno";
    case 1001: return u"204";
    case 1002: return u"1251";
    case 1003: return u"\u041f\u0440\u0438\u0432\u0435\u0442";
    case 2000: return u"Lingua due";
    case 2001: return u"205";
    case 2002: return u"no number";
    case 3000: return u"Lingua tre";
    case 3001: return u"1";
    case 3002: return u"65001";
    default: break;
    }
    if (entry >= 5000)
        return {};
    const std::string number = std::to_string(entry);
    return u"E" + std::u16string(number.begin(), number.end());
}

} // namespace

STUB_EXPORT const unsigned char* _GetModuleResource(int type, int id, int* size)
{
    static std::map<int, std::u16string> texts;
    if (type != RT_STRING || !size)
        return nullptr;
    auto [entry, added] = texts.try_emplace(id, Text(id));
    if (entry->second.empty())
        return nullptr;
    *size = static_cast<int>(entry->second.size() * 2);
    return reinterpret_cast<const unsigned char*>(entry->second.data());
}

STUB_EXPORT void _MaxLanguages(int8_t* count)
{
    *count = static_cast<int8_t>(STUB_MAX_LANGUAGES);
}

#ifdef STUB_MAX_STRINGS
STUB_EXPORT void _MaxStrings(int32_t* count)
{
    *count = STUB_MAX_STRINGS;
}
#endif
