/*
 * Reads the level list from JSON strictly and looks records up by level number. Register ties the
 * list to its field name, the codecs check the list and then each record in it, and faults go to
 * the load context.
 */
#include "game/LevelTable.h"

#include "platform/data/DataLoader.h"
#include "platform/data/Registration.h"

#include <algorithm>

namespace platform
{
template <> struct Codec<LevelTable::Level>
{
    static void Read(const nlohmann::json& j, LevelTable::Level& out, LoadContext& ctx)
    {
        static const char* const SHAPE =
            "a level is {\"m_scenes\": [\"scene\", ...], \"m_targetPercentage\": N, \"m_cursorOpacity\": x}";
        // Exactly three keys, all of them known: an extra or misspelt key is reported, not
        // ignored.
        if (!j.is_object() || j.size() != 3 || !j.contains("m_scenes") || !j.contains("m_targetPercentage") ||
            !j.contains("m_cursorOpacity"))
            ctx.Fail(SHAPE);
        Codec<std::vector<std::string>>::Read(j["m_scenes"], out.m_scenes, ctx);
        if (out.m_scenes.empty() || std::any_of(out.m_scenes.begin(), out.m_scenes.end(),
                                                [](const std::string& s) { return s.empty(); }))
            ctx.Fail("a level names at least one scene, and no empty one");
        Codec<int>::Read(j["m_targetPercentage"], out.m_targetPercentage, ctx);
        if (out.m_targetPercentage < 0)
            ctx.Fail("a target percentage is 0 or more");
        Codec<float>::Read(j["m_cursorOpacity"], out.m_cursorOpacity, ctx);
        // Negated so that a NaN, which fails both comparisons, is refused too.
        if (!(out.m_cursorOpacity >= 0.0f && out.m_cursorOpacity <= 1.0f))
            ctx.Fail("a cursor opacity is from 0 to 1");
    }
};

template <> struct Codec<std::vector<LevelTable::Level>>
{
    static void Read(const nlohmann::json& j, std::vector<LevelTable::Level>& out, LoadContext& ctx)
    {
        if (!j.is_array() || j.empty())
            ctx.Fail("expected a list of at least one level");
        out.assign(j.size(), {});
        for (size_t i = 0; i < j.size(); ++i)
            Codec<LevelTable::Level>::Read(j[i], out[i], ctx);
    }
};
} // namespace platform

std::shared_ptr<const LevelTable> LevelTable::Load(platform::DataLoader& data)
{
    return data.LoadAsset<LevelTable>(ASSET);
}

const LevelTable::Level& LevelTable::ForLevel(int level) const
{
    // Static, so the reference returned for an empty table outlives the call.
    static const Level none;
    // Must come before the clamp, whose upper bound would be -1, below its lower one.
    if (m_levels.empty())
        return none;
    // With 5 records, level -2 gives record 0 and level 9 gives record 4.
    return m_levels[static_cast<size_t>(std::clamp(level, 0, Count() - 1))];
}

void LevelTable::Register(platform::TypeRegistry& registry)
{
    registry.AssetType<LevelTable>("LevelTable").Field("m_levels", &LevelTable::m_levels);
}
