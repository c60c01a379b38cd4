/*
 * Writes a page into a temporary file beside its target and renames it over the target in Commit,
 * so the old page stays until the new one is complete. Without a successful Commit, the destructor
 * deletes the temporary file.
 */
#include "tools/pa_sim/PageFile.h"

#include <stdexcept>
#include <string>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace pa_sim {

namespace fs = std::filesystem;

PageFile::PageFile(fs::path path) : m_path(std::move(path))
{
    std::string name = m_path.string() + ".tmp-XXXXXX";
    // mkstemp replaces the X's inside `name`, so the real file name is known only after this call.
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0) {
        throw std::runtime_error("cannot write beside " + m_path.string());
    }
    // A page others may read, as an ordinary file would be.
    fchmod(descriptor, 0644);
    close(descriptor);
    m_temporary = name;
    m_out.open(m_temporary);
    if (!m_out.good()) {
        std::error_code error;
        fs::remove(m_temporary, error);
        throw std::runtime_error("cannot write " + m_temporary.string());
    }
}

PageFile::~PageFile()
{
    if (!m_committed) {
        std::error_code error;
        fs::remove(m_temporary, error);
    }
}

void PageFile::Commit()
{
    // Closing flushes the buffer, so a late write error is caught before the rename replaces the
    // old page.
    m_out.close();
    if (m_out.fail()) {
        throw std::runtime_error("cannot write " + m_temporary.string());
    }
    std::error_code error;
    fs::rename(m_temporary, m_path, error);
    if (error) {
        throw std::runtime_error("cannot write " + m_path.string());
    }
    m_committed = true;
}

}  // namespace pa_sim
