#pragma once

#include <filesystem>

namespace platform
{

// Where the game keeps its save in the user's data folder; empty when the platform gives none.
std::filesystem::path DefaultSavePath();

} // namespace platform
