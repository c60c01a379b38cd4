// Runs a scenario against the real library, playing the host: opens every
// camera (Initialize per utility and instance key), runs each request's
// commands through CommonUtils with the request's metadata in the host
// stand-in, and closes the cameras (UnInitialize), recording everything.
#ifndef TOOLS_PA_SIM_SESSION_H
#define TOOLS_PA_SIM_SESSION_H

#include <functional>
#include <string>

#include "tools/pa_sim/RunRecord.h"
#include "tools/pa_sim/Scenario.h"

namespace pa_sim {

// Called before each request with its 1-based index, the count and its name.
using ProgressFunc = std::function<void(size_t index, size_t count, const std::string& name)>;

// Takes the run's records as they complete, so a run of any length holds one
// request at a time.
class RunSink {
public:
    virtual ~RunSink() = default;
    // After the cameras are open: the run's name, description and openings.
    virtual void Opened(const RunRecord& run) = 0;
    virtual void Request(const RequestRecord& request) = 0;
};

// Returns the run without its requests (those went to `sink`). `stable`: log
// lines carry a fixed time, process and thread id 0, and labels in place of
// addresses, so two runs record the same.
RunRecord RunScenario(const Scenario& scenario, const std::string& outputFolder, const ProgressFunc& progress,
                      RunSink& sink, bool stable = false);

}  // namespace pa_sim

#endif
