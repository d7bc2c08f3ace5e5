#pragma once

namespace platform
{
class TypeRegistry;

// Registers every engine type data may name, folder by folder.
void RegisterTypes(TypeRegistry& registry);

// Each folder's own list, beside its code (in the folder's ...Types.cpp). One line a folder:
// clang-format off
namespace animation { void RegisterTypes(TypeRegistry& registry); } // clips, controllers, the animator
namespace audio { void RegisterTypes(TypeRegistry& registry); }     // clips, mixers, audio sources
namespace camera { void RegisterTypes(TypeRegistry& registry); }    // the camera, the virtual camera
namespace physics { void RegisterTypes(TypeRegistry& registry); }   // bodies, colliders, joints
namespace puppet { void RegisterTypes(TypeRegistry& registry); }    // the ragdoll puppet
namespace render { void RegisterTypes(TypeRegistry& registry); }    // materials, meshes, lights, particles
namespace ui { void RegisterTypes(TypeRegistry& registry); }        // UI elements and their enumerations
// clang-format on
} // namespace platform
