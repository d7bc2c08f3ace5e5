#include "game/flow/ScenarioDifficulty.h"

#include "platform/data/Registration.h"

namespace platform
{
template <> struct Codec<ZendriGameplay::LevelDifficulty>
{
    static void Read(const nlohmann::json& j, ZendriGameplay::LevelDifficulty& out, LoadContext& ctx)
    {
        if (!j.is_object() || j.size() != 1 || !j.contains("m_chunkDifficulties"))
            ctx.Fail("a level difficulty is {\"m_chunkDifficulties\": [...]}");
        Codec<std::vector<ZendriGameplay::Difficulty>>::Read(j["m_chunkDifficulties"], out.m_chunkDifficulties, ctx);
    }
};
} // namespace platform

namespace ZendriGameplay
{

void ScenarioDifficulty::Register(platform::TypeRegistry& registry)
{
    registry.Enum<Difficulty>({{"DIFFICULTY_EASY", 0},
                               {"DIFFICULTY_EASY_MEDIUM", 1},
                               {"DIFFICULTY_MEDIUM", 2},
                               {"DIFFICULTY_MEDIUM_HARD", 3},
                               {"DIFFICULTY_HARD", 4}});
    registry.AssetType<ScenarioDifficulty>("ZendriGameplay.ScenarioDifficulty")
        .Field("Levels", &ScenarioDifficulty::Levels);
}

} // namespace ZendriGameplay
