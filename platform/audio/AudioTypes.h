#pragma once

namespace platform
{
class TypeRegistry;
}

namespace platform::audio
{
// Registers clips, mixers and audio sources for data.
void RegisterTypes(platform::TypeRegistry& registry);
} // namespace platform::audio
