#include "platform/core/UserData.h"

#include <SDL.h>

namespace platform
{

std::filesystem::path DefaultSavePath()
{
#ifdef __EMSCRIPTEN__
    // The page mounts the browser's persistent storage here, and only when the browser grants it.
    const std::filesystem::path persistent("/save");
    std::error_code error;
    return std::filesystem::is_directory(persistent, error) ? persistent / "save.db"
                                                            : std::filesystem::path();
#else
    char* folder = SDL_GetPrefPath("AisleMob", "AisleMob");
    if (!folder)
        return {};
    std::filesystem::path path = std::filesystem::path(folder) / "save.db";
    SDL_free(folder);
    return path;
#endif
}

} // namespace platform
