#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform
{

// Writes bytes to file, replacing what it held; true once every byte is in the file. On failure
// (a full disk, a folder that is not there, a file that cannot be written) reason says why.
bool WriteOutputFile(const std::filesystem::path& file, std::string_view bytes, std::string& reason);

// What keeps path from being opened as a file: empty for a regular file, a link to one, or nothing
// there at all; else what is there ("a directory", "a FIFO", ...). Opening a FIFO would wait for a
// writer for ever, so inputs are checked with this first.
std::string NotAFile(const std::filesystem::path& path);

} // namespace platform
