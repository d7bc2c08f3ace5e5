#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform
{

// Writes bytes to file, replacing what it held; true once every byte is in the file. On failure
// (a full disk, a folder that is not there, a file that cannot be written) reason says why.
bool WriteOutputFile(const std::filesystem::path& file, std::string_view bytes, std::string& reason);

} // namespace platform
