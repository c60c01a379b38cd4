// A run's output folder, written as a temporary sibling and moved into place
// only when the run succeeded, so a failed run leaves nothing half-written.
//
// pa-sim replaces only what it wrote itself: every output folder holds the
// file kMarkerName listing the files and folders the run wrote, and a later run
// refuses a folder holding anything else (naming it) unless the user forces it.
// No run replaces the working folder, the home folder, a folder above either
// of them, or a folder holding the scenario file, forced or not.
#ifndef TOOLS_PA_SIM_OUTPUTFOLDER_H
#define TOOLS_PA_SIM_OUTPUTFOLDER_H

#include <string>

namespace pa_sim {

class OutputFolder {
public:
    static constexpr const char* kMarkerName = ".pa-sim-output";

    // Why the run of `scenarioPath` may not write into `finalPath`, or empty
    // when it may: the path is absent, an empty folder, or a folder holding
    // only what its marker lists (with `force`, any folder). A file, a
    // symbolic link or anything else that is not a folder is never replaced.
    static std::string Refusal(const std::string& finalPath, bool force, const std::string& scenarioPath);

    // Creates the parent folders and "<final>.tmp-XXXXXX" beside `finalPath`
    // with the marker in it; throws std::runtime_error when that is not possible.
    OutputFolder(std::string finalPath, bool force, std::string scenarioPath);
    // Removes the temporary folder unless it was committed.
    ~OutputFolder();
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    const std::string& Path() const { return m_tempPath; }
    // Lists what the run wrote in the marker and moves the temporary folder to
    // `finalPath`. An earlier folder there is checked again, moved aside, and
    // removed only once the new one is in place; when the move fails it is put back.
    void Commit();

private:
    std::string m_finalPath;
    std::string m_tempPath;
    std::string m_scenarioPath;
    bool m_force;
    bool m_committed = false;
};

}  // namespace pa_sim

#endif
