/*
 * Asks SDL for the per-user folder, appends the file name, then frees the string SDL allocated.
 */
#include "platform/core/UserData.h"

#include <SDL.h>

namespace platform
{

std::filesystem::path DefaultSavePath()
{
    char* folder = SDL_GetPrefPath("AisleMob", "AisleMob");
    if (!folder)
        return {};
    std::filesystem::path path = std::filesystem::path(folder) / "save.db";
    SDL_free(folder);
    return path;
}

} // namespace platform
