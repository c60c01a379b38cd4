// A page written beside its final path and renamed over it once complete.
#ifndef TOOLS_PA_SIM_PAGEFILE_H
#define TOOLS_PA_SIM_PAGEFILE_H

#include <filesystem>
#include <fstream>
#include <ostream>

namespace pa_sim {

// A page written into a new file beside `path` and renamed over it at Commit,
// so a reader never sees half a page and no other file is replaced. Throws
// std::runtime_error when the file cannot be written.
class PageFile {
public:
    explicit PageFile(std::filesystem::path path);
    ~PageFile();
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    std::ostream& Out() { return m_out; }
    void Commit();

private:
    std::filesystem::path m_path;
    std::filesystem::path m_temporary;
    std::ofstream m_out;
    bool m_committed = false;
};

}  // namespace pa_sim

#endif
