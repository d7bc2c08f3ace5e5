/*
 * Teaches the data loader to read per-level difficulty lists and registers the asset that holds
 * them. The codec handles one level's object and passes its array on to the vector codec, whose
 * entries use the registered enum names.
 */
#include "game/flow/ScenarioDifficulty.h"

#include "platform/data/Registration.h"

namespace platform
{
// Has to stand before Register, because a specialization must be declared before anything
// instantiates the template for that type.
template <> struct Codec<ZendriGameplay::LevelDifficulty>
{
    static void Read(const nlohmann::json& j, ZendriGameplay::LevelDifficulty& out, LoadContext& ctx)
    {
        // Strict on purpose of form: exactly one key is accepted, so a misspelt or extra key is
        // reported rather than ignored.
        if (!j.is_object() || j.size() != 1 || !j.contains("m_chunkDifficulties"))
            ctx.Fail("a level difficulty is {\"m_chunkDifficulties\": [...]}");
        Codec<std::vector<ZendriGameplay::Difficulty>>::Read(j["m_chunkDifficulties"],
                                                             out.m_chunkDifficulties, ctx);
    }
};
} // namespace platform

namespace ZendriGameplay
{

void ScenarioDifficulty::Register(platform::TypeRegistry& registry)
{
    registry.Enum<Difficulty>({{"DIFFICULTY_EASY", Difficulty::DIFFICULTY_EASY},
                               {"DIFFICULTY_EASY_MEDIUM", Difficulty::DIFFICULTY_EASY_MEDIUM},
                               {"DIFFICULTY_MEDIUM", Difficulty::DIFFICULTY_MEDIUM},
                               {"DIFFICULTY_MEDIUM_HARD", Difficulty::DIFFICULTY_MEDIUM_HARD},
                               {"DIFFICULTY_HARD", Difficulty::DIFFICULTY_HARD}});
    registry.AssetType<ScenarioDifficulty>("ZendriGameplay.ScenarioDifficulty")
        .Field("Levels", &ScenarioDifficulty::Levels);
}

} // namespace ZendriGameplay
