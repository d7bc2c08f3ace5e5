#include "game/shop/BinLoad.h"
#include "TestEngine.h"
#include "game/shop/DeliveryZone.h"
#include "game/shop/Pickupable.h"
#include "platform/data/DataLoader.h"
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// The truck's bin shows what it was given: each item that lands there leaves a copy of its look on
// one of the bin's piles, inside its walls, evenly, until the piles are full; the copies ride with the
// truck.
TEST(BinLoad, LandedGoodsPileUpInTheBinUntilItIsFull)
{
    TestEngine e;
    e->LoadScene("Main", platform::LoadMode::SINGLE);
    e.Frames(3);
    DeliveryZone* zone = e->FindFirstComponent<DeliveryZone>();
    ASSERT_NE(zone, nullptr);
    BinLoad* load = zone->GetObject().GetComponent<BinLoad>();
    ASSERT_NE(load, nullptr);
    platform::Transform* bin = load->m_bin.Get();
    ASSERT_EQ(bin, zone->TruckTransform());

    auto land = [&](const char* kind)
    {
        platform::Object* item = e->Instantiate(*e->Data().LoadTemplate(std::string("Items/") + kind));
        item->GetTransform().SetPosition(zone->GetTransform().Position());
        EXPECT_TRUE(e.RunUntil([&] { return !item->IsActiveSelf(); }, 600)) << kind;
        return item;
    };
    const char* kinds[] = {"Television", "SodaCan", "CerealBox"};
    for (int i = 0; i < 3; ++i)
    {
        const platform::Object* item = land(kinds[i]);
        EXPECT_EQ(load->Loaded(), i + 1) << kinds[i];
        const platform::Transform* copy = bin->Find("Load " + std::to_string(i));
        ASSERT_NE(copy, nullptr) << kinds[i];
        // The same drawn parts, in the same colours.
        std::vector<const platform::render::Material*> want, got;
        for (const auto* mesh : item->GetComponentsInChildren<platform::render::MeshRenderer>(true))
            want.push_back(mesh->GetMaterial().get());
        for (const auto* mesh : copy->GetObject().GetComponentsInChildren<platform::render::MeshRenderer>())
            got.push_back(mesh->GetMaterial().get());
        EXPECT_EQ(got, want) << kinds[i];
    }

    // A stream of cans fills the piles evenly and stops at the top; all of it stays inside the walls.
    for (int i = 0; i < 18; ++i)
        land("SodaCan");
    const int full = load->Loaded();
    EXPECT_GT(full, 3 + static_cast<int>(load->m_piles.size()));
    EXPECT_LT(full, 3 + 18) << "the bin has room for only so much";
    for (int i = 0; i < full; ++i)
        for (const auto* mesh : bin->Find("Load " + std::to_string(i))
                                    ->GetObject()
                                    .GetComponentsInChildren<platform::render::MeshRenderer>())
        {
            const glm::vec3 p = bin->InverseTransformPoint(mesh->GetTransform().Position());
            EXPECT_TRUE(std::abs(p.x) < 1.25f && std::abs(p.z) < 0.95f && p.y > 0.0f &&
                        p.y < load->m_maxHeight)
                << "load " << i << " at (" << p.x << ", " << p.y << ", " << p.z << ")";
        }
}
