/*
 * Moves the whole process into a fresh temporary directory and back again, so relative paths
 * opened meanwhile land in the scratch tree. The working directory is shared by all threads, and
 * nested instances must be destroyed in reverse order. Failing to create, enter, leave or write
 * aborts the process, while failed deletions are ignored.
 */
#include "host_standin/SysfsScratch.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace host_standin {

namespace {

// The stand-in cannot go on without its directory; stop with the reason.
[[noreturn]] void Fail(const char* what, const std::string& path)
{
    std::fprintf(stderr, "SysfsScratch: %s %s\n", what, path.c_str());
    std::abort();
}

}  // namespace

SysfsScratch::SysfsScratch() : m_previous(std::filesystem::current_path().string())
{
    std::string pattern = (std::filesystem::temp_directory_path() / "sysfs-scratch-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so it needs a writable, terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        Fail("cannot create", pattern);
    }
    m_directory = name.data();
    if (chdir(m_directory.c_str()) != 0) {
        Fail("cannot enter", m_directory);
    }
}

SysfsScratch::~SysfsScratch()
{
    // Leaves the directory before deleting it, so the process is not left in a removed one.
    if (chdir(m_previous.c_str()) != 0) {
        Fail("cannot return to", m_previous);
    }
    std::error_code ignored;
    std::filesystem::remove_all(m_directory, ignored);
}

void SysfsScratch::Write(const std::string& relativePath, const std::string& content) const
{
    // The path must not begin with a slash, since joining an absolute path discards the scratch
    // directory.
    const std::filesystem::path path = std::filesystem::path(m_directory) / relativePath;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Also catches a failed open, which leaves the stream in a failed state.
    if (!file) {
        Fail("cannot write", path.string());
    }
}

void SysfsScratch::Remove(const std::string& relativePath) const
{
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(m_directory) / relativePath, ignored);
}

}  // namespace host_standin
