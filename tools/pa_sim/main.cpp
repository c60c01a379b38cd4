// pa-sim: replays a camera session described by a scenario file against the real
// library, with the host stand-in playing the host, and writes what the library
// corrected, wrote and logged into an output folder.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <string>

#include "tools/pa_sim/IndexPage.h"
#include "tools/pa_sim/OutputFolder.h"
#include "tools/pa_sim/RunOutput.h"
#include "tools/pa_sim/ScenarioLoader.h"
#include "tools/pa_sim/Session.h"

namespace {

constexpr int kExitRunFailed = 1;
constexpr int kExitBadInput = 2;

void PrintUsage(FILE* out)
{
    std::fprintf(out,
                 "usage: pa-sim [--out DIR] [--force] [--stable] [--quiet] SCENARIO.json\n"
                 "       pa-sim --index DIR\n"
                 "\n"
                 "Replays the camera session of SCENARIO.json through PlatformAdapter and\n"
                 "CommonUtils and writes into DIR (default out/<scenario name>):\n"
                 "  report.json, report.txt  per request and command: inputs, corrected values\n"
                 "                           (before -> after), EXIF tags written, log lines\n"
                 "  *.jpg                    one JPEG per capture, EXIF as the host writes it\n"
                 "  *.svg                    face pictures: per frame the boundary, clamp window,\n"
                 "                           ROI and face boxes; per face id a plot of its\n"
                 "                           box and smoothing counter over the frames\n"
                 "  index.html               the reports, JPEGs with their EXIF tags and pictures\n"
                 "The folder is written beside DIR and moved into place at the end, so a\n"
                 "failed run leaves DIR as it was. DIR may be absent, empty or an earlier\n"
                 "pa-sim output (it holds the file .pa-sim-output); anything else is kept.\n"
                 "\n"
                 "  --out DIR   output folder\n"
                 "  --force     replace the folder DIR even when pa-sim did not write it\n"
                 "              (a file or a symbolic link is never replaced)\n"
                 "  --stable    no times, process or thread ids, or addresses in the output,\n"
                 "              and times in UTC: two runs write identical folders\n"
                 "  --quiet     no progress lines\n"
                 "  --index DIR writes DIR/index.html over every scenario folder in DIR (the\n"
                 "              folders earlier runs wrote with --out DIR/NAME) and prints its path\n"
                 "  --help      this text\n"
                 "\n"
                 "Exit status: 0 done, 1 the output could not be written, 2 bad arguments, a\n"
                 "malformed scenario (reported as file:line:column: /json/pointer: what was\n"
                 "expected) or an output folder pa-sim may not replace.\n"
                 "The scenario format is described in docs/scenarios.md.\n");
}

// The --index mode: the top page over the scenario folders in `folder`.
int WriteIndex(const std::string& folder)
{
    try {
        std::printf("%s\n", pa_sim::WriteIndexPage(folder).c_str());
        return 0;
    } catch (const pa_sim::IndexError& error) {
        std::fprintf(stderr, "pa-sim: %s\n", error.what());
        return kExitBadInput;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pa-sim: %s\n", error.what());
        return kExitRunFailed;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::string outDir;
    std::string scenarioPath;
    std::string indexDir;
    bool quiet = false;
    bool force = false;
    bool stable = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout);
            return 0;
        }
        if (arg == "--quiet") {
            quiet = true;
        } else if (arg == "--index" && i + 1 < argc) {
            indexDir = argv[++i];
        } else if (arg == "--force") {
            force = true;
        } else if (arg == "--stable") {
            stable = true;
        } else if (arg == "--out" && i + 1 < argc) {
            outDir = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && scenarioPath.empty()) {
            scenarioPath = arg;
        } else {
            std::fprintf(stderr, "pa-sim: unexpected argument \"%s\"\n\n", arg.c_str());
            PrintUsage(stderr);
            return kExitBadInput;
        }
    }
    if (!indexDir.empty() && scenarioPath.empty() && outDir.empty()) {
        return WriteIndex(indexDir);
    }
    if (scenarioPath.empty() || !indexDir.empty()) {
        PrintUsage(stderr);
        return kExitBadInput;
    }

    if (stable) {
        // Local times in the JPEGs and reports then do not depend on the machine.
        setenv("TZ", "UTC", 1);
        tzset();
    }
    pa_sim::Scenario scenario;
    try {
        scenario = pa_sim::LoadScenario(scenarioPath);
    } catch (const pa_sim::ScenarioError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return kExitBadInput;
    }
    if (outDir.empty()) {
        outDir = "out/" + scenario.name;
    }
    // Absolute, because a host stand-in may move the process into a scratch
    // directory while a command runs.
    outDir = std::filesystem::absolute(outDir).lexically_normal().string();
    const std::string refusal = pa_sim::OutputFolder::Refusal(outDir, force);
    if (!refusal.empty()) {
        std::fprintf(stderr, "pa-sim: %s\n", refusal.c_str());
        return kExitBadInput;
    }

    try {
        pa_sim::OutputFolder folder(outDir, force);
        const pa_sim::ProgressFunc progress = [quiet](size_t index, size_t count, const std::string& name) {
            if (!quiet) {
                std::fprintf(stderr, "pa-sim: [%zu/%zu] %s\n", index, count, name.c_str());
            }
        };
        pa_sim::RunOutput output(folder.Path());
        pa_sim::RunRecord run = pa_sim::RunScenario(scenario, folder.Path(), progress, output, stable);
        output.Finish(run);
        folder.Commit();
        if (!quiet) {
            std::fprintf(stderr, "pa-sim: wrote %s\n", outDir.c_str());
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pa-sim: %s\n", error.what());
        return kExitRunFailed;
    }
    return 0;
}
