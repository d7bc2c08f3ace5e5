#include "platform/core/OutputFile.h"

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

} // namespace platform
