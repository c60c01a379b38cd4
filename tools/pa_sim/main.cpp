// pa-sim: replays a camera session described by a scenario file against the real
// library, with the host stand-in playing the host, and writes what the library
// corrected, wrote and logged into an output folder.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/pa_sim/IndexPage.h"
#include "tools/pa_sim/OutputFolder.h"
#include "tools/pa_sim/ReportDiff.h"
#include "tools/pa_sim/ReportWriter.h"
#include "tools/pa_sim/RunOutput.h"
#include "tools/pa_sim/ScenarioLoader.h"
#include "tools/pa_sim/Session.h"
#include "tools/pa_sim/TimeZone.h"

namespace {

// Returned for exceptions raised while running or writing; a scenario or folder refused before the
// run gives kExitBadInput instead.
constexpr int kExitRunFailed = 1;
constexpr int kExitBadInput = 2;
// `pa-sim diff` answers as diff does: 0 the same, 1 different, 2 bad arguments.
constexpr int kExitDifferent = 1;

// The one line printed after a usage error.
constexpr char kUsageHint[] =
    "usage: pa-sim [--out DIR] [--force] [--stable] [--quiet] SCENARIO.json | --index DIR | diff A B"
    " (pa-sim --help explains)\n";

void PrintUsage()
{
    // The text is itself the printf format, so a percent sign added to it has to be doubled.
    std::printf(
        "usage: pa-sim [--out DIR] [--force] [--stable] [--quiet] SCENARIO.json\n"
        "       pa-sim --index DIR\n"
        "       pa-sim diff A B\n"
        "       pa-sim --version\n"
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
        "pa-sim output: its file .pa-sim-output lists what that run wrote, and a\n"
        "folder holding anything else is refused, naming what pa-sim did not write.\n"
        "\n"
        "  --out DIR   output folder\n"
        "  --force     replace the folder DIR even when pa-sim did not write it (never\n"
        "              a file, a symbolic link, the working folder or one above it, the\n"
        "              home folder or one above it, or a folder holding the scenario)\n"
        "  --stable    no times, process or thread ids, or addresses in the output:\n"
        "              two runs write identical folders\n"
        "  --quiet     no progress lines\n"
        "  --index DIR writes DIR/index.html over every scenario folder in DIR (the\n"
        "              folders earlier runs wrote with --out DIR/NAME) and prints its path\n"
        "  diff A B    compares the report.json of two output folders (or two report\n"
        "              files): per request and command the inputs, corrections, EXIF\n"
        "              tags, results and log lines that differ (log times, ids, source\n"
        "              lines and addresses left out); exit 0 same, 1 different, 2 bad\n"
        "              arguments\n"
        "  --version   the library's version\n"
        "  --help      this text\n"
        "\n"
        "Exit status: 0 done, 1 the output could not be written, 2 bad arguments, a\n"
        "malformed scenario (reported as file:line:column: /json/pointer: what was\n"
        "expected) or an output folder pa-sim may not replace.\n"
        "The scenario format is described in docs/scenarios.md.\n");
}

// A usage error: its message, then the one-line hint.
int UsageError(const std::string& message)
{
    // Returning the status lets a caller report and leave in one statement.
    std::fprintf(stderr, "pa-sim: %s\n%s", message.c_str(), kUsageHint);
    return kExitBadInput;
}

// The --index mode: the top page over the scenario folders in `folder`.
int WriteIndex(const std::string& folder)
{
    // IndexError has its own handler ahead of the general one because it counts as bad input and
    // exits with 2, while other exceptions exit with 1.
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

// The report of an output folder, or of a report file named directly.
bool ReadReport(const std::string& path, nlohmann::json& report)
{
    // A path that does not exist is not a directory, so it is taken as a file name and reported
    // when opening it fails.
    const std::filesystem::path file =
        std::filesystem::is_directory(path) ? std::filesystem::path(path) / "report.json" : std::filesystem::path(path);
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "pa-sim diff: cannot read %s\n", file.c_str());
        return false;
    }
    // The last argument turns parse exceptions off; malformed text gives a discarded value
    // instead, which the next check catches.
    report = nlohmann::json::parse(in, nullptr, false);
    if (report.is_discarded()) {
        std::fprintf(stderr, "pa-sim diff: %s is not a JSON report\n", file.c_str());
        return false;
    }
    return true;
}

// The diff mode: argv holds exactly the two folders.
int DiffReports(int argc, char** argv)
{
    // The program name and "diff" are already stripped by main, so for "pa-sim diff A B" argc is 2
    // and argv[0] is "A".
    if (argc != 2) {
        return UsageError("diff takes two output folders A B, found " + std::to_string(argc));
    }
    nlohmann::json before;
    nlohmann::json after;
    // The second report is not read once the first has failed, so one message at most is printed
    // here.
    if (!ReadReport(argv[0], before) || !ReadReport(argv[1], after)) {
        return kExitBadInput;
    }
    const std::string differences = pa_sim::ReportDifferences(before, after, argv[0], argv[1]);
    std::fputs(differences.c_str(), stdout);
    // An empty text means that the reports agree, so the exit status follows from it directly.
    return differences.empty() ? 0 : kExitDifferent;
}

// The value of the option at argv[i], or null (after the message) when it has none.
const char* OptionValue(int argc, char** argv, int& i, const char* what)
{
    // A following argument that starts with '-' counts as a missing value: "--out --force" is an
    // error and not a folder called "--force". Such a folder can still be given as "./--force".
    if (i + 1 >= argc || argv[i + 1][0] == '-') {
        UsageError(std::string(argv[i]) + " needs " + what);
        return nullptr;
    }
    // `i` is a reference, so advancing it here makes the loop in main pass over the value and not
    // take it for the scenario.
    return argv[++i];
}

}  // namespace

int main(int argc, char** argv)
{
    // The diff mode is recognised only as the first argument; anywhere later, "diff" is read as a
    // scenario path.
    if (argc >= 2 && std::strcmp(argv[1], "diff") == 0) {
        return DiffReports(argc - 2, argv + 2);
    }
    std::string outDir;
    std::string scenarioPath;
    std::string indexDir;
    bool quiet = false;
    bool force = false;
    bool stable = false;
    // Options may stand before or after the scenario. --help and --version act as soon as they are
    // reached, so the arguments behind them are not checked, but an error in front of them ends
    // the program first.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintUsage();
            return 0;
        }
        if (arg == "--version") {
            std::printf("pa-sim, library %s\n", PA_SIM_LIBRARY_VERSION);
            return 0;
        }
        if (arg == "--quiet") {
            quiet = true;
        } else if (arg == "--force") {
            force = true;
        } else if (arg == "--stable") {
            stable = true;
        } else if (arg == "--index" || arg == "--out") {
            // When an option is repeated, its last value wins. OptionValue has already printed the
            // message when it returns null.
            const char* value = OptionValue(argc, argv, i, "a folder");
            if (value == nullptr) {
                return kExitBadInput;
            }
            (arg == "--index" ? indexDir : outDir) = value;
        } else if (!arg.empty() && arg[0] == '-') {
            // A lone "-" ends up here as well, so a scenario cannot be read from standard input
            // that way.
            return UsageError("unknown option \"" + arg + "\"");
        } else if (scenarioPath.empty()) {
            scenarioPath = arg;
        } else {
            return UsageError("unexpected argument \"" + arg + "\" (one scenario per run)");
        }
    }
    // Tested after the whole command line has been read, so a conflict is found whichever order
    // the arguments came in.
    if (!indexDir.empty()) {
        if (!scenarioPath.empty() || !outDir.empty()) {
            return UsageError("--index takes no scenario and no --out");
        }
        return WriteIndex(indexDir);
    }
    if (scenarioPath.empty()) {
        return UsageError("no scenario file given");
    }

    // Declared outside the try block because the rest of main needs it after loading.
    pa_sim::Scenario scenario;
    try {
        scenario = pa_sim::LoadScenario(scenarioPath);
    } catch (const pa_sim::ScenarioError& error) {
        // Printed without the "pa-sim: " prefix, so that the line starts with the file:line:column
        // form the help text describes.
        std::fprintf(stderr, "%s\n", error.what());
        return kExitBadInput;
    }
    // Changes the zone of the whole process, so it has to come before the run makes its first
    // local-time conversion.
    pa_sim::UseTimeZone(scenario.timezone);
    if (outDir.empty()) {
        outDir = "out/" + scenario.name;
    }
    // Absolute, because a host stand-in may move the process into a scratch
    // directory while a command runs.
    // "." and "dir/" name the folder itself: no trailing separator.
    std::filesystem::path outPath = std::filesystem::absolute(outDir).lexically_normal();
    // With /work as the working folder, "." becomes "/work/" and "out/x/" becomes "/work/out/x/";
    // both have an empty last part, and parent_path drops the separator. The root has no last part
    // either and is kept as it is.
    outDir = (outPath.has_filename() || outPath == outPath.root_path() ? outPath : outPath.parent_path()).string();
    // Asked before the replay starts, so an output folder that may not be replaced is reported
    // with status 2 without running the session.
    const std::string refusal = pa_sim::OutputFolder::Refusal(outDir, force, scenarioPath);
    if (!refusal.empty()) {
        std::fprintf(stderr, "pa-sim: %s\n", refusal.c_str());
        return kExitBadInput;
    }

    try {
        // The run writes under folder.Path() and not into outDir. Commit has to stay the last step
        // on the folder: an exception from RunScenario or Finish skips it, and the earlier
        // contents of outDir remain.
        pa_sim::OutputFolder folder(outDir, force, scenarioPath);
        const pa_sim::ProgressFunc progress = [quiet](size_t index, size_t count, const std::string& name) {
            if (!quiet) {
                // Progress goes to stderr, like the closing message, which leaves stdout free of
                // it.
                std::fprintf(stderr, "pa-sim: [%zu/%zu] %s\n", index, count, name.c_str());
            }
        };
        pa_sim::RunOutput output(folder.Path());
        pa_sim::RunRecord run = pa_sim::RunScenario(scenario, folder.Path(), progress, output, stable);
        output.Finish(run);
        folder.Commit();
        if (!quiet) {
            // Names outDir, the final place, since folder.Path() is where the files were written
            // during the run.
            std::fprintf(stderr, "pa-sim: wrote %s\n", outDir.c_str());
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pa-sim: %s\n", error.what());
        return kExitRunFailed;
    }
    return 0;
}
