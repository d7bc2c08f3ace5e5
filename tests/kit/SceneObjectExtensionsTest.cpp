/*
 * Checks a search for a component that starts at the object itself and climbs parent by parent
 * until the first match.
 */
#include "sdk/SceneObjectExtensions.h"
#include "TestEngine.h"

#include <gtest/gtest.h>

using ZendriCore::SceneObjectExtensions;

namespace
{
class Marker : public platform::Component
{
};
} // namespace

TEST(SceneObjectExtensions, FindsTheComponentOnItselfOrTheNearestParent)
{
    TestEngine e;
    platform::Object* root = e->CreateObject("Root");
    platform::Object* middle = e->CreateObject("Middle", &root->GetTransform());
    platform::Object* leaf = e->CreateObject("Leaf", &middle->GetTransform());
    platform::Object* loner = e->CreateObject("Loner");
    Marker* onRoot = root->AddComponent<Marker>();
    // Two markers on one branch show that the nearest wins: Leaf has none and must get Middle's,
    // not Root's.
    Marker* onMiddle = middle->AddComponent<Marker>();

    EXPECT_EQ(SceneObjectExtensions::GetComponentInSelfOrFirstParent<Marker>(*leaf), onMiddle);
    EXPECT_EQ(SceneObjectExtensions::GetComponentInSelfOrFirstParent<Marker>(*middle), onMiddle);
    EXPECT_EQ(SceneObjectExtensions::GetComponentInSelfOrFirstParent<Marker>(*root), onRoot);
    // An object with neither a marker nor a parent ends the climb with null.
    EXPECT_EQ(SceneObjectExtensions::GetComponentInSelfOrFirstParent<Marker>(*loner), nullptr);
}
