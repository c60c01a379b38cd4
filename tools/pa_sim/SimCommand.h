// One command of a request: built by the loader from the scenario, run by the
// session against the real library through the registry.
#ifndef TOOLS_PA_SIM_SIMCOMMAND_H
#define TOOLS_PA_SIM_SIMCOMMAND_H

#include <string>

#include "platform_adapter/CommonUtils.h"
#include "tools/pa_sim/RunRecord.h"

namespace pa_sim {

class FaceSequences;
class InitRecipe;

// What a command may use while it runs.
struct CommandContext {
    QxNimb::Platform::Utils::CommonUtils& registry;
    unsigned long key;
    // The settings the command's utility was opened with on this key (null when
    // it was initialised without a record).
    const InitRecipe* init;
    std::string outputFolder;  // the temporary folder of this run
    std::string filePrefix;    // unique per request, for file names
    FaceSequences& faceSequences;
};

class SimCommand {
public:
    virtual ~SimCommand() = default;
    // The utility type code this command drives.
    virtual int UtilityType() const = 0;
    // Asks the library, before the command runs, what it will work with and
    // notes it in the record's `effective` and `skipped`. The session drops the
    // log lines and metadata reads these questions cause: they are not the command's.
    virtual void Effective(CommandContext&, CommandRecord&) {}
    // Runs the command; fills the record's inputs, corrections, EXIF writes and
    // results (the session adds the log lines).
    virtual void Run(CommandContext& context, CommandRecord& record) = 0;
};

}  // namespace pa_sim

#endif
