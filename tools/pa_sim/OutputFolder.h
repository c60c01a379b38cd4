// A run's output folder, written as a temporary sibling and moved into place
// only when the run succeeded, so a failed run leaves nothing half-written.
//
// pa-sim replaces only what it wrote itself: every output folder holds the
// marker file kMarkerName, and a folder that exists without it is replaced only
// when it is empty or the user forces it.
#ifndef TOOLS_PA_SIM_OUTPUTFOLDER_H
#define TOOLS_PA_SIM_OUTPUTFOLDER_H

#include <string>

namespace pa_sim {

class OutputFolder {
public:
    static constexpr const char* kMarkerName = ".pa-sim-output";

    // Why the run may not write into `finalPath`, or empty when it may: the
    // path is absent, an empty folder, or a folder holding the marker (with
    // `force`, any folder). A file, a symbolic link or anything else that is
    // not a folder is never replaced.
    static std::string Refusal(const std::string& finalPath, bool force);

    // Creates the parent folders and "<final>.tmp-XXXXXX" beside `finalPath`
    // with the marker in it; throws std::runtime_error when that is not possible.
    OutputFolder(std::string finalPath, bool force);
    // Removes the temporary folder unless it was committed.
    ~OutputFolder();
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    const std::string& Path() const { return m_tempPath; }
    // Moves the temporary folder to `finalPath`. An earlier folder there is
    // checked again, moved aside, and removed only once the new one is in
    // place; when the move fails it is put back.
    void Commit();

private:
    std::string m_finalPath;
    std::string m_tempPath;
    bool m_force;
    bool m_committed = false;
};

}  // namespace pa_sim

#endif
