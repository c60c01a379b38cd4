#include "tools/pa_sim/OutputFolder.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace pa_sim {

namespace fs = std::filesystem;

OutputFolder::OutputFolder(std::string finalPath) : m_finalPath(std::move(finalPath))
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
    std::string pattern = m_finalPath + ".tmp-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder beside " + m_finalPath);
    }
    m_tempPath = buffer.data();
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
    std::error_code error;
    fs::remove_all(m_finalPath, error);
    if (error) {
        throw std::runtime_error("cannot replace " + m_finalPath + ": " + error.message());
    }
    fs::rename(m_tempPath, m_finalPath, error);
    if (error) {
        throw std::runtime_error("cannot move the output into " + m_finalPath + ": " + error.message());
    }
    m_committed = true;
}

}  // namespace pa_sim
