#pragma once

#include <filesystem>
#include <string_view>

namespace platform
{

// Diagnostic lines for developers: no levels, no effect on behaviour. Every line goes to standard
// error and, once a file is opened, to that file as well.
class Log
{
public:
    static void Line(std::string_view text);
    // Returns false (and logs why) when the file cannot be opened for writing.
    static bool OpenFile(const std::filesystem::path& path);
    static void CloseFile();
    // True once a line could not be written to the open file (a full disk); the first such failure
    // is said on standard error.
    static bool FileFailed();
    // Keeps lines off standard error (tests that check output use the file instead).
    static void SetQuiet(bool quiet);
};

} // namespace platform
