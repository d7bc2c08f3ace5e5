#pragma once

#include "platform/core/Reflected.h"

namespace platform
{
class TypeRegistry;
}

// The price curve of one upgrade: linear steps at first, then each step also multiplies.
class UpgradeCost : public platform::Asset
{
public:
    int startValue = 0;     // price at level 1
    int startIncrement = 0; // added per level
    int startLevelExp = 0;  // first level step that also multiplies by expRate
    float expRate = 1.0f;

    static void Register(platform::TypeRegistry& registry);
};
