/*
 * Checks that a level number picks a palette from the manager's list in order and starts over
 * after the last one. The test writes three palette files and a scene into a temporary folder,
 * starts an engine on that folder and asks the manager found in the loaded scene for levels 0 to
 * 4. It ends by emptying the list and asking once more.
 */
#include "kit/SimplePaletteManager.h"
#include "TestEngine.h"
#include "platform/data/Registration.h"

#include <fstream>
#include <gtest/gtest.h>

using ZendriGameplay::SimplePaletteManager;
using ZendriGameplay::SimplePaletteScriptable;

namespace
{
class ColourPalette : public SimplePaletteScriptable
{
public:
    glm::vec4 m_colour{0.0f};
};

void Write(const std::filesystem::path& file, const std::string& text)
{
    // An output file stream creates no folders, so they come first. The temporary stream closes at
    // the end of its statement, so the text is written out before this returns.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}
} // namespace

TEST(SimplePaletteManager, LevelsCycleThroughThePalettesOfTheScene)
{
    TempDir dir;
    Write(dir.m_path / "assets/Palettes/Warm.json",
          R"({"type": "PaletteTest.ColourPalette", "m_colour": "#FF8000"})");
    Write(dir.m_path / "assets/Palettes/Cold.json",
          R"({"type": "PaletteTest.ColourPalette", "m_colour": "#0080FF"})");
    Write(dir.m_path / "assets/Palettes/Plain.json", R"({"type": "ZendriGameplay.SimplePaletteScriptable"})");
    Write(dir.m_path / "scenes/Shop.json", R"({"objects": [{"name": "Palettes", "components": [
        {"type": "ZendriGameplay.SimplePaletteManager",
         "m_palettes": ["Palettes/Warm", "Palettes/Cold", "Palettes/Plain"]}]}]})");
    TestEngine e(dir.m_path);
    // Warm and Cold name this type, so it is registered before the scene that refers to them is
    // loaded.
    e->Types()
        .AssetType<ColourPalette>("PaletteTest.ColourPalette")
        .Field("m_colour", &ColourPalette::m_colour);
    e->LoadScene("Shop", platform::LoadMode::ADDITIVE);
    e.Frames(1);

    SimplePaletteManager* manager = SimplePaletteManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(SimplePaletteManager::IsTemporaryInstance());
    const char* expected[] = {"Palettes/Warm", "Palettes/Cold", "Palettes/Plain", "Palettes/Warm",
                              "Palettes/Cold"};
    for (int level = 0; level < 5; ++level)
    {
        auto palette = manager->GetPaletteForLevel(level);
        ASSERT_NE(palette, nullptr);
        EXPECT_EQ(palette->AssetPath(), expected[level]) << "level " << level;
    }
    // Level 3 wraps to Warm, whose red byte FF becomes 1.0.
    auto warm = std::dynamic_pointer_cast<const ColourPalette>(manager->GetPaletteForLevel(3));
    ASSERT_NE(warm, nullptr);
    EXPECT_FLOAT_EQ(warm->m_colour.r, 1.0f);

    manager->m_palettes.clear();
    EXPECT_EQ(manager->GetPaletteForLevel(0), nullptr);
}
