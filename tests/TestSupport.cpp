/*
 * Gives each TempDir object a folder named from the process id and a random number, then deletes
 * it with its contents.
 */
#include "TestSupport.h"

#include <random>
#include <unistd.h>

TempDir::TempDir()
{
    std::random_device rd;
    m_path = std::filesystem::temp_directory_path() /
             ("aislemob-test-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(m_path);
}

TempDir::~TempDir()
{
    // The overload taking an error code does not throw a filesystem error out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}
