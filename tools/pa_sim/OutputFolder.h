// A run's output folder, written as a temporary sibling and moved into place
// only when the run succeeded, so a failed run leaves nothing half-written.
#ifndef TOOLS_PA_SIM_OUTPUTFOLDER_H
#define TOOLS_PA_SIM_OUTPUTFOLDER_H

#include <string>

namespace pa_sim {

class OutputFolder {
public:
    // Creates the parent folders and "<final>.tmp-XXXXXX" beside `finalPath`;
    // throws std::runtime_error when that is not possible.
    explicit OutputFolder(std::string finalPath);
    // Removes the temporary folder unless it was committed.
    ~OutputFolder();
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    const std::string& Path() const { return m_tempPath; }
    // Replaces `finalPath` (and whatever was there) with the temporary folder.
    void Commit();

private:
    std::string m_finalPath;
    std::string m_tempPath;
    bool m_committed = false;
};

}  // namespace pa_sim

#endif
