#include "tools/pa_sim/OutputFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace pa_sim {

namespace fs = std::filesystem;

namespace {

constexpr char kMarkerText[] = "written by pa-sim; the next run into this folder replaces it\n";

// A new folder "<base><suffix>XXXXXX" beside `base`.
std::string MakeSibling(const std::string& base, const char* suffix)
{
    std::string pattern = base + suffix + "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder beside " + base);
    }
    return buffer.data();
}

}  // namespace

std::string OutputFolder::Refusal(const std::string& finalPath, bool force)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(finalPath, error);
    if (status.type() == fs::file_type::not_found) {
        return "";
    }
    if (error) {
        return "cannot inspect " + finalPath + ": " + error.message();
    }
    if (status.type() != fs::file_type::directory) {
        return finalPath + " exists and is not a folder; pa-sim replaces only folders it wrote";
    }
    if (force || fs::is_regular_file(fs::symlink_status(fs::path(finalPath) / kMarkerName, error))) {
        return "";
    }
    if (fs::is_empty(finalPath, error) && !error) {
        return "";
    }
    return finalPath + " holds files that pa-sim did not write (no " + kMarkerName +
           "); choose another --out folder, empty this one, or replace it with --force";
}

OutputFolder::OutputFolder(std::string finalPath, bool force) : m_finalPath(std::move(finalPath)), m_force(force)
{
    while (m_finalPath.size() > 1 && m_finalPath.back() == '/') {
        m_finalPath.pop_back();
    }
    const fs::path parent = fs::absolute(m_finalPath).parent_path();
    std::error_code error;
    fs::create_directories(parent, error);
    if (error) {
        throw std::runtime_error("cannot create " + parent.string() + ": " + error.message());
    }
    m_tempPath = MakeSibling(m_finalPath, ".tmp-");
    std::ofstream marker(fs::path(m_tempPath) / kMarkerName);
    marker << kMarkerText;
    if (!marker.good()) {
        throw std::runtime_error("cannot write into " + m_tempPath);
    }
}

OutputFolder::~OutputFolder()
{
    if (!m_committed) {
        std::error_code ignored;
        fs::remove_all(m_tempPath, ignored);
    }
}

void OutputFolder::Commit()
{
    // The folder may have changed while the run went on: check it again.
    const std::string refusal = Refusal(m_finalPath, m_force);
    if (!refusal.empty()) {
        throw std::runtime_error(refusal);
    }
    std::error_code error;
    std::string earlier;
    if (fs::exists(fs::symlink_status(m_finalPath, error))) {
        // rename() moves a folder onto an empty one, which the new sibling is.
        earlier = MakeSibling(m_finalPath, ".old-");
        fs::rename(m_finalPath, earlier, error);
        if (error) {
            std::error_code ignored;
            fs::remove(earlier, ignored);
            throw std::runtime_error("cannot move " + m_finalPath + " aside: " + error.message());
        }
    }
    fs::rename(m_tempPath, m_finalPath, error);
    if (error) {
        std::error_code ignored;
        if (!earlier.empty()) {
            fs::rename(earlier, m_finalPath, ignored);
        }
        throw std::runtime_error("cannot move the output into " + m_finalPath + ": " + error.message());
    }
    m_committed = true;
    if (!earlier.empty()) {
        fs::remove_all(earlier, error);
    }
}

}  // namespace pa_sim
