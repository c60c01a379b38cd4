// A scratch working directory standing in for the root of the kernel's sysfs.
//
// The library opens its sysfs files by relative paths ("sys/devices/..."), so
// while a SysfsScratch exists the process works in a fresh temporary directory
// where files can be written and removed; the destructor returns to the
// previous working directory and deletes the scratch tree.
#ifndef HOST_STANDIN_SYSFSSCRATCH_H
#define HOST_STANDIN_SYSFSSCRATCH_H

#include <string>

namespace host_standin {

class SysfsScratch {
public:
    SysfsScratch();
    ~SysfsScratch();
    SysfsScratch(const SysfsScratch&) = delete;
    SysfsScratch& operator=(const SysfsScratch&) = delete;

    // Writes `content` byte for byte to `relativePath`, creating its directories.
    void Write(const std::string& relativePath, const std::string& content) const;
    void Remove(const std::string& relativePath) const;
    const std::string& Directory() const { return m_directory; }

private:
    std::string m_previous;
    std::string m_directory;
};

}  // namespace host_standin

#endif
