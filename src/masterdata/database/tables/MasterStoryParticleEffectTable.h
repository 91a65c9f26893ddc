/*
 * Binds the story_particle_effect rows to two unique keys and offers exact, closest and range
 * queries on each. A query enters through a named wrapper, which forwards its arguments to a
 * MasterTable finder together with the key's tuple position and returns the finder's result
 * unchanged. The class declares no data members of its own, so the row type, the names and the
 * keys are all set in the schema struct.
 */
#pragma once

#include "masterdata/database/MasterTable.h"
#include "masterdata/records/MasterStoryParticleEffect.h"

#include <string_view>
#include <tuple>

namespace ostrel {

struct MasterStoryParticleEffectTableSchema {
    using Row = MasterStoryParticleEffect;
    static constexpr std::string_view TableName = "story_particle_effect";
    static constexpr std::string_view ClassName = "MasterStoryParticleEffectTable";
    // Both keys are marked Unique, which goes with the Unique finders used below. Making one
    // NonUnique would also mean moving its wrappers to the Many finders and to RangeView results.
    static constexpr auto Keys
        = std::tuple {KeyDefinition<MasterStoryParticleEffect, int32_t>(
                          "Id", [](const MasterStoryParticleEffect& r) { return r.Id(); }, Unique),
            KeyDefinition<MasterStoryParticleEffect, TextKey>(
                "ScriptCode", [](const MasterStoryParticleEffect& r) { return TextKey(r.ScriptCode()); }, Unique)};
};

class MasterStoryParticleEffectTable final : public MasterTable<MasterStoryParticleEffectTableSchema> {
public:
    using MasterTable::MasterTable;

    const MasterStoryParticleEffect& FindById(int32_t key) const { return FindUnique<0>(key); }
    bool TryFindById(int32_t key, const MasterStoryParticleEffect*& result) const
    {
        return TryFindUnique<0>(key, result);
    }
    const MasterStoryParticleEffect* FindClosestById(int32_t key, bool selectLower) const
    {
        return FindClosestUnique<0>(key, selectLower);
    }
    RangeView<MasterStoryParticleEffect> FindRangeById(int32_t min, int32_t max, bool ascendant = true) const
    {
        return FindRangeUnique<0>(min, max, ascendant);
    }

    const MasterStoryParticleEffect& FindByScriptCode(TextKey key) const { return FindUnique<1>(key); }
    bool TryFindByScriptCode(TextKey key, const MasterStoryParticleEffect*& result) const
    {
        return TryFindUnique<1>(key, result);
    }
    const MasterStoryParticleEffect* FindClosestByScriptCode(TextKey key, bool selectLower) const
    {
        return FindClosestUnique<1>(key, selectLower);
    }
    RangeView<MasterStoryParticleEffect> FindRangeByScriptCode(TextKey min, TextKey max, bool ascendant = true) const
    {
        return FindRangeUnique<1>(min, max, ascendant);
    }
    // Takes no key or bounds and goes by position 1, ScriptCode. Position 0 has no SortBy wrapper
    // in this class.
    RangeView<MasterStoryParticleEffect> SortByScriptCode() const { return SortBy<1>(); }
};

} // namespace ostrel
