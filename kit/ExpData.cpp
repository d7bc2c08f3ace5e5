/*
 * Makes the threshold table loadable as an asset: its levelData entries are read by the codec
 * defined here for a single level.
 */
#include "kit/ExpData.h"

#include "platform/data/Registration.h"

namespace platform
{
template <> struct Codec<ZendriGameplay::ExpData::LevelData>
{
    static void Read(const nlohmann::json& j, ZendriGameplay::ExpData::LevelData& out, LoadContext& ctx)
    {
        // The size test also refuses extra keys. Fail must not return, since the read below needs
        // the key to be present.
        if (!j.is_object() || j.size() != 1 || !j.contains("nextLevelXP"))
            ctx.Fail("a level is {\"nextLevelXP\": points}");
        Codec<int32_t>::Read(j["nextLevelXP"], out.nextLevelXP, ctx);
    }
};
} // namespace platform

namespace ZendriGameplay
{

void ExpData::Register(platform::TypeRegistry& registry)
{
    registry.AssetType<ExpData>("ZendriGameplay.ExpData").Field("levelData", &ExpData::levelData);
}

} // namespace ZendriGameplay
