// The capture simulator's command line and output folder: usage errors, and
// what a run may replace at its --out path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/FileText.h"
#include "tests/support/SimRun.h"

namespace {

namespace fs = std::filesystem;
using test_support::FileText;
using test_support::SimRun;
using test_support::Tree;

TEST_F(SimRun, FailedRunLeavesAnEarlierOutputAsItWas)
{
    const fs::path out = m_root / "earlier";
    fs::create_directories(out);
    std::ofstream(out / "report.txt") << "earlier run";
    std::string errors;
    EXPECT_EQ(Run(WriteScenario("{\"cameras\": 1}").string(), out, errors), 2);
    EXPECT_EQ(FileText(out / "report.txt"), "earlier run");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_root), fs::directory_iterator()), 2);  // scenario, earlier
}

// What is at the --out path before the run.
enum class Earlier { Absent, EmptyFolder, UserFolder, EarlierOutput, File, LinkToFolder };

struct OutputCase {
    const char* name;
    Earlier earlier;
    const char* flags;
    int status;
    bool replaced;  // the run's report is there and whatever was there is gone
};

TEST_F(SimRun, OutputReplacesOnlyWhatPaSimWrote)
{
    const OutputCase cases[] = {
        {"absent", Earlier::Absent, "", 0, true},
        {"empty folder", Earlier::EmptyFolder, "", 0, true},
        {"earlier pa-sim output", Earlier::EarlierOutput, "", 0, true},
        {"a user's folder", Earlier::UserFolder, "", 2, false},
        {"a user's folder, forced", Earlier::UserFolder, "--force", 0, true},
        {"a file", Earlier::File, "", 2, false},
        {"a file, forced", Earlier::File, "--force", 2, false},
        {"a link to a user's folder", Earlier::LinkToFolder, "", 2, false},
    };
    const std::string scenario = std::string(PA_SIM_EXAMPLES) + "/image-buffer.json";
    for (const OutputCase& row : cases) {
        SCOPED_TRACE(row.name);
        const fs::path area = m_root / "area";
        const fs::path out = area / "out";
        fs::create_directories(area / "user");
        std::ofstream(area / "user" / "notes.txt") << "the user's notes";
        switch (row.earlier) {
        case Earlier::Absent: break;
        case Earlier::EmptyFolder: fs::create_directory(out); break;
        case Earlier::UserFolder: fs::copy(area / "user", out); break;
        case Earlier::EarlierOutput: {
            std::string errors;
            ASSERT_EQ(Run(scenario, out, errors), 0) << errors;
            std::ofstream(out / "stale.txt") << "from an earlier run";
            break;
        }
        case Earlier::File: std::ofstream(out) << "a file"; break;
        case Earlier::LinkToFolder: fs::create_directory_symlink(area / "user", out); break;
        }
        const auto before = Tree(area);
        std::string errors;
        EXPECT_EQ(Run(scenario, out, errors, row.flags), row.status);
        if (row.replaced) {
            EXPECT_TRUE(fs::is_regular_file(out / "report.json"));
            EXPECT_TRUE(fs::is_regular_file(out / ".pa-sim-output"));
            EXPECT_FALSE(fs::exists(out / "notes.txt"));
            EXPECT_FALSE(fs::exists(out / "stale.txt"));
            // Neither the temporary folder nor the earlier one moved aside is left.
            EXPECT_EQ(std::distance(fs::directory_iterator(area), fs::directory_iterator()), 2);
        } else {
            EXPECT_EQ(errors.rfind("pa-sim: " + out.string() + " ", 0), 0u) << errors;
            EXPECT_EQ(Tree(area), before);
        }
        EXPECT_EQ(FileText(area / "user" / "notes.txt"), "the user's notes");
        fs::remove_all(area);
    }
}

TEST_F(SimRun, UsageErrorsExitWithStatusTwo)
{
    std::string errors;
    const std::string command = std::string(PA_SIM_PROGRAM) + " --bogus 2>/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(Run((m_root / "absent.json").string(), m_root / "out", errors), 2);
    EXPECT_EQ(errors, (m_root / "absent.json").string() + ":1:1: cannot open the scenario file\n");
}

}  // namespace
