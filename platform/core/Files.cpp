#include "platform/core/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform
{

bool WriteOutputFile(const std::filesystem::path& file, std::string_view bytes, std::string& reason)
{
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out)
    {
        reason = std::strerror(errno);
        return false;
    }
    // A full disk may take the bytes into the buffer and refuse them only when they are flushed or
    // the file is closed, so both count.
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0;
    if (!written)
        reason = std::strerror(errno);
    if (std::fclose(out) != 0 && written)
    {
        written = false;
        reason = std::strerror(errno);
    }
    return written;
}

std::string NotAFile(const std::filesystem::path& path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    switch (fs::status(path, error).type())
    {
    case fs::file_type::regular:
    case fs::file_type::not_found:
    case fs::file_type::none:
        return "";
    case fs::file_type::directory:
        return "a directory";
    case fs::file_type::fifo:
        return "a FIFO";
    case fs::file_type::socket:
        return "a socket";
    case fs::file_type::block:
    case fs::file_type::character:
        return "a device";
    default:
        return "not a regular file";
    }
}

} // namespace platform
