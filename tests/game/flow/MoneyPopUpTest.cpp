/*
 * Checks the money pop-ups from request to removal, in the main scene with a root registered on
 * the game manager. A pop-up is asked for directly through ShowMoneyUnitHUD or comes from an item
 * landing in the delivery zone, and is then found as a child of that root. The root has to be
 * registered before the first delivery, because the tests count its children to know how many
 * pop-ups are alive. The last test measures the drawn text to see that stacked pop-ups stay apart.
 */
#include "TestEngine.h"
#include "game/flow/GameManager.h"
#include "game/shop/DeliveryZone.h"
#include "game/shop/Pickupable.h"
#include "game/shop/Tally.h"
#include "game/shop/UnitHUD.h"
#include "platform/camera/Camera.h"
#include "platform/data/DataLoader.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

// A delivery's money pop-up comes from the main scene's template, under the registered root, set up
// with its target and its "$" text.
TEST(MoneyPopUp, ShowsTheAmountOverItsTargetUnderTheRegisteredRoot)
{
    TestEngine e;
    e->LoadScene("Main", platform::LoadMode::SINGLE);
    e.Frames(3);
    GameManager* manager = GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    auto* canvas = e->FindFirstComponent<platform::ui::Canvas>();
    ASSERT_NE(canvas, nullptr);
    // The root is made under a canvas, as the pop-ups placed below it are user interface elements.
    platform::Object* root = e->CreateObject("PopUps", &canvas->GetTransform());
    manager->RegisterUnitHUDsRoot(&root->GetTransform());
    platform::Object* item = e->CreateObject("Item");

    manager->ShowMoneyUnitHUD(&item->GetTransform(), 250);
    ASSERT_EQ(root->GetTransform().ChildCount(), 1u);
    UnitHUD* hud = root->GetTransform().Child(0)->GetObject().GetComponent<UnitHUD>();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetName(), "$250");
    EXPECT_EQ(hud->m_target.Get(), &item->GetTransform());
    // It removes itself at the end of its animation.
    EXPECT_TRUE(e.RunUntil([&] { return root->GetTransform().ChildCount() == 0; }, 600));
}

// An item landing in the level's truck is put on the game manager's tally, at the scale it started
// with, and its money rises over that truck.
TEST(MoneyPopUp, ALandedItemIsTalliedAndPopsUpItsValueOverItsTruck)
{
    TestEngine e;
    e->LoadScene("Main", platform::LoadMode::SINGLE);
    e.Frames(3);
    GameManager* manager = GameManager::Instance();
    auto* canvas = e->FindFirstComponent<platform::ui::Canvas>();
    ASSERT_NE(canvas, nullptr);
    platform::Object* root = e->CreateObject("PopUps", &canvas->GetTransform());
    manager->RegisterUnitHUDsRoot(&root->GetTransform());
    DeliveryZone* zone = e->FindFirstComponent<DeliveryZone>();
    ASSERT_NE(zone, nullptr);
    TallyCorner* corner = manager->GetTallyCorner();
    ASSERT_NE(corner, nullptr);
    // The tally has to start empty, or the single entry expected after the landing would prove
    // nothing.
    ASSERT_TRUE(corner->ObjectsToTally().empty());

    platform::Object* item = e->Instantiate(*e->Data().LoadTemplate("Items/Television"));
    item->GetTransform().SetPosition(zone->GetTransform().Position());
    // Scale and value are read before any frame runs, because they are compared with the tally
    // entry after the delivery has acted on the item.
    const glm::vec3 scale = item->GetTransform().LocalScale();
    const int value = item->GetComponent<Pickupable>()->Value();
    // The item going inactive is the sign that the delivery is over; up to 300 frames are allowed
    // for it.
    ASSERT_TRUE(e.RunUntil([&] { return !item->IsActiveSelf(); }, 300));
    ASSERT_EQ(corner->ObjectsToTally().size(), 1u);
    EXPECT_EQ(corner->ObjectsToTally()[0].m_object.Get(), item);
    EXPECT_EQ(corner->ObjectsToTally()[0].m_value, value);
    EXPECT_EQ(corner->ObjectsToTally()[0].m_originalScale, scale);
    ASSERT_EQ(root->GetTransform().ChildCount(), 1u);
    UnitHUD* hud = root->GetTransform().Child(0)->GetObject().GetComponent<UnitHUD>();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetName(), "$" + std::to_string(value));
    EXPECT_EQ(hud->m_target.Get(), zone->MoneyUnitHUDAttachmentPoint());
}

namespace
{
// Where a pop-up's text is drawn, in canvas units.
platform::ui::Rect Drawn(const UnitHUD& hud)
{
    // The placement's rectangle is replaced by the bounds of the laid-out text, so the result
    // covers the text itself and not the whole box reserved for it.
    const platform::ui::Text& text = *hud.m_nameText.Get();
    platform::ui::Placement placement = text.GetRectTransform().GetPlacement();
    placement.m_rect = text.Layout().m_bounds;
    return placement.CanvasBounds();
}
// The comparisons are strict, so rectangles that merely share an edge do not overlap: spans 0 to
// 10 and 10 to 20 fail on 10 < 10.
bool Overlap(const platform::ui::Rect& a, const platform::ui::Rect& b)
{
    return a.m_min.x < b.m_max.x && b.m_min.x < a.m_max.x && a.m_min.y < b.m_max.y && b.m_min.y < a.m_max.y;
}
} // namespace

// Deliveries close together stack their pop-ups: once a new one has pushed the others up (a tenth
// of a second), no two are drawn over each other; a stream of them keeps the newest few.
TEST(MoneyPopUp, QuickDeliveriesStackTheirPopUpsApart)
{
    // A delivery on each frame, one every 8 frames and one every 30 cover a burst, a quick series
    // and a slow one.
    for (int framesApart : {1, 8, 30})
    {
        TestEngine e;
        e->LoadScene("Main", platform::LoadMode::SINGLE);
        e.Frames(3);
        GameManager* manager = GameManager::Instance();
        auto* canvas = e->FindFirstComponent<platform::ui::Canvas>();
        ASSERT_NE(canvas, nullptr);
        platform::Object* root = e->CreateObject("PopUps", &canvas->GetTransform());
        manager->RegisterUnitHUDsRoot(&root->GetTransform());
        platform::camera::Camera* camera = platform::camera::Camera::Main();
        ASSERT_NE(camera, nullptr);
        platform::Object* anchor = e->CreateObject("MoneyAnchor");
        const platform::Transform& eye = camera->GetTransform();
        // Ten units straight ahead of the camera, so that the pop-ups' target is in view.
        anchor->GetTransform().SetPosition(eye.Position() + eye.Forward() * 10.0f);

        int sinceLast = 0;
        int shown = 0;
        size_t mostAtOnce = 0;
        // Leaves room for eight deliveries and a tail of 60 frames: at 8 frames apart they fall on
        // frames 0 to 56 and the loop runs 124 frames.
        for (int frame = 0; frame < 8 * framesApart + 60; ++frame)
        {
            if (shown < 8 && frame % framesApart == 0)
            {
                // The amounts run from 100 to 107, so the names in a failure message tell which
                // two pop-ups collided.
                manager->ShowMoneyUnitHUD(&anchor->GetTransform(), 100 + shown++);
                sinceLast = 0;
            }
            e.Frames(1);
            ++sinceLast;
            std::vector<UnitHUD*> alive;
            for (size_t i = 0; i < root->GetTransform().ChildCount(); ++i)
                alive.push_back(root->GetTransform().Child(i)->GetObject().GetComponent<UnitHUD>());
            mostAtOnce = std::max(mostAtOnce, alive.size());
            // The limit is checked after each frame, also while the stack is still moving, unlike
            // the overlap below.
            ASSERT_LE(alive.size(), static_cast<size_t>(UnitHUD::MAX_STACKED))
                << framesApart << " frames apart";
            // Skips the frames in which older pop-ups are still being pushed up. The counter is 1
            // after the frame of a delivery, so at 8 frames apart a delivery on frame 0 is checked
            // on frames 5, 6 and 7. At 1 frame apart it stays at 1 until the last delivery on
            // frame 7, and checking begins on frame 12.
            if (sinceLast < 6)
                continue;
            for (size_t i = 0; i < alive.size(); ++i)
                for (size_t j = i + 1; j < alive.size(); ++j)
                    ASSERT_FALSE(Overlap(Drawn(*alive[i]), Drawn(*alive[j])))
                        << framesApart << " frames apart, frame " << frame << ": " << alive[i]->GetName()
                        << " and " << alive[j]->GetName();
        }
        // Makes sure the overlap loop had pairs to compare: the two quicker series must show at
        // least two pop-ups at once. At 30 frames apart one may be gone before the next comes, so
        // one is enough.
        EXPECT_GE(mostAtOnce, framesApart < 30 ? 2u : 1u) << framesApart << " frames apart";
    }
}
