/*
 * Stores parameter definitions in a flat list, normalising each on definition, and looks them up
 * by id and family with a shared fallback.
 */
#include "ParamTable.h"

#include <algorithm>
#include <utility>

int TEcuParam::Value(int index) const
{
    const uint32_t raw = Raw[static_cast<size_t>(index)];
    if (!Signed)
        return static_cast<int>(raw);
    // A raw 0xFF in a signed 1-byte parameter reads as -1; in a 2-byte one 0xFFFF does.
    return ElementSize == 2 ? static_cast<int16_t>(raw) : static_cast<int8_t>(raw);
}

void TParamTable::Define(TEcuParam param)
{
    param.Count = std::max(param.Count, 1);
    // Any element size other than 2 is taken as 1.
    param.ElementSize = param.ElementSize == 2 ? 2 : 1;
    // Columns beyond Count shrink to Count, so a map never has a row longer than its elements.
    param.Columns = std::clamp(param.Columns, 0, param.Count);
    param.Raw.resize(static_cast<size_t>(param.Count), 0);
    for (auto& raw : param.Raw)
        raw &= param.Mask();
    auto same = [&](const TEcuParam& p) { return p.Id == param.Id && p.Family == param.Family; };
    auto it = std::find_if(Params.begin(), Params.end(), same);
    if (it != Params.end())
        *it = std::move(param);
    else
        Params.push_back(std::move(param));
}

TEcuParam* TParamTable::Find(uint8_t id, int family)
{
    return const_cast<TEcuParam*>(std::as_const(*this).Find(id, family));
}

const TEcuParam* TParamTable::Find(uint8_t id, int family) const
{
    // A family's own definition wins over one shared by every family.
    const TEcuParam* shared = nullptr;
    for (const auto& p : Params) {
        if (p.Id != id)
            continue;
        if (p.Family == family)
            return &p;
        if (p.Family == 0)
            shared = &p;
    }
    return shared;
}
