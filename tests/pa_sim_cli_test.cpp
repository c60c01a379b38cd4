// The capture simulator's command line and output folder: usage errors, what a
// run may replace at its --out path, and `pa-sim diff` over two runs.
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

// The scenario is valid JSON, but its cameras value is a number, and the run must fail with status
// 2. The old report has to survive, and the count of two entries shows that no temporary folder
// was left beside it.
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
enum class Earlier {
    Absent,
    EmptyFolder,
    UserFolder,
    // Made by a real run of the simulator, whose report.txt is then overwritten with a known text
    // so that the test can tell the old output from the new.
    EarlierOutput,
    EarlierOutputAndUserFile,
    // An earlier output whose marker is cut down to its opening line, without the list of files.
    OlderMarker,
    File,
    // A symbolic link at the --out path that leads to the user's folder.
    LinkToFolder
};

// One row: what stands at the --out path, the flags, and what must come of it. says is null
// exactly in the rows with replaced set, because a refusal is the only outcome that reads it.
struct OutputCase {
    const char* name;
    Earlier earlier;
    const char* flags;
    int status;
    bool replaced;     // the run's report is there and whatever was there is gone
    const char* says;  // a refusal: what follows "pa-sim: <out> "
};

// Checks the rule in both directions. Without --force a run may replace nothing, an empty folder,
// or a folder whose marker accounts for all that is in it; --force extends this to other folders,
// but not to a file or a link. A refusal must exit with 2, give the exact message and leave the
// whole area as it was.
TEST_F(SimRun, OutputReplacesOnlyWhatPaSimWrote)
{
    const OutputCase cases[] = {
        {"absent", Earlier::Absent, "", 0, true, nullptr},
        {"empty folder", Earlier::EmptyFolder, "", 0, true, nullptr},
        {"earlier pa-sim output", Earlier::EarlierOutput, "", 0, true, nullptr},
        // Regression: a rerun deleted a file the user had put into an earlier output.
        {"earlier output with a user's file", Earlier::EarlierOutputAndUserFile, "", 2, false,
         "holds what pa-sim did not write (notes.txt, user/, user/notes.txt); move it away, choose another --out "
         "folder, or replace the folder with --force"},
        {"earlier output with a user's file, forced", Earlier::EarlierOutputAndUserFile, "--force", 0, true, nullptr},
        {"output of a pa-sim that listed nothing", Earlier::OlderMarker, "", 2, false,
         "was written by an earlier pa-sim whose .pa-sim-output does not list its files; remove the folder or "
         "replace it with --force"},
        {"a user's folder", Earlier::UserFolder, "", 2, false,
         "holds files that pa-sim did not write (no .pa-sim-output); choose another --out folder, empty this one, "
         "or replace it with --force"},
        {"a user's folder, forced", Earlier::UserFolder, "--force", 0, true, nullptr},
        {"a file", Earlier::File, "", 2, false, "exists and is not a folder; pa-sim replaces only folders it wrote"},
        {"a file, forced", Earlier::File, "--force", 2, false,
         "exists and is not a folder; pa-sim replaces only folders it wrote"},
        {"a link to a user's folder", Earlier::LinkToFolder, "", 2, false,
         "exists and is not a folder; pa-sim replaces only folders it wrote"},
    };
    const std::string scenario = std::string(PA_SIM_EXAMPLES) + "/image-buffer.json";
    for (const OutputCase& row : cases) {
        SCOPED_TRACE(row.name);
        const fs::path area = m_root / "area";
        const fs::path out = area / "out";
        // The user folder is there in every row, so after a successful run the area holds exactly
        // two entries, user and out.
        fs::create_directories(area / "user");
        std::ofstream(area / "user" / "notes.txt") << "the user's notes";
        switch (row.earlier) {
        case Earlier::Absent:
            break;
        case Earlier::EmptyFolder:
            fs::create_directory(out);
            break;
        case Earlier::UserFolder:
            // Copies the folder's content, so out becomes an ordinary folder with notes.txt in it
            // and no marker.
            fs::copy(area / "user", out);
            break;
        case Earlier::EarlierOutput:
        case Earlier::EarlierOutputAndUserFile:
        case Earlier::OlderMarker: {
            std::string errors;
            ASSERT_EQ(Run(scenario, out, errors), 0) << errors;
            // The file is still one that the marker lists, so changed content alone must not make
            // pa-sim refuse the folder.
            std::ofstream(out / "report.txt") << "from an earlier run";
            if (row.earlier == Earlier::EarlierOutputAndUserFile) {
                // Adds a folder with a file here and a single file below. The refusal must name
                // all three entries: notes.txt, user/ and user/notes.txt.
                fs::copy(area / "user", out / "user");
                std::ofstream(out / "notes.txt") << "the user's notes";
            }
            if (row.earlier == Earlier::OlderMarker) {
                // Opening the stream truncates the marker, so only this line is left and the list
                // of files is gone.
                std::ofstream(out / ".pa-sim-output")
                    << "written by pa-sim; the next run into this folder replaces it\n";
            }
            break;
        }
        case Earlier::File:
            std::ofstream(out) << "a file";
            break;
        case Earlier::LinkToFolder:
            // A run that followed the link would replace the user's own folder, so the link is
            // refused like a plain file.
            fs::create_directory_symlink(area / "user", out);
            break;
        }
        // Taken after the setup and before the tested run, so a refused run can be compared with
        // it entry by entry.
        const auto before = Tree(area);
        std::string errors;
        EXPECT_EQ(Run(scenario, out, errors, row.flags), row.status);
        if (row.replaced) {
            EXPECT_TRUE(fs::is_regular_file(out / "report.json"));
            EXPECT_TRUE(fs::is_regular_file(out / ".pa-sim-output"));
            EXPECT_FALSE(fs::exists(out / "notes.txt"));
            EXPECT_FALSE(fs::exists(out / "user"));
            // Shows that the report was written anew: a run that merely kept the old folder would
            // still hold the planted text.
            EXPECT_NE(FileText(out / "report.txt"), "from an earlier run");
            // Neither the temporary folder nor the earlier one moved aside is left.
            EXPECT_EQ(std::distance(fs::directory_iterator(area), fs::directory_iterator()), 2);
        } else {
            EXPECT_EQ(errors, "pa-sim: " + out.string() + " " + row.says + "\n");
            // Comparing the whole area, not just out, also catches a temporary folder left behind
            // by a refused run.
            EXPECT_EQ(Tree(area), before);
        }
        // The original notes lie outside out, or behind the link, and must survive in every row,
        // forced or not.
        EXPECT_EQ(FileText(area / "user" / "notes.txt"), "the user's notes");
        // The next row builds its own starting state, so nothing of this one may remain.
        fs::remove_all(area);
    }
}

// The marker is an opening line followed by one path per line, with a slash after folders. The
// list expected here is built from what is really on disk, so a file that the run wrote but did
// not list fails the test, and so does a listed file that is not there.
TEST_F(SimRun, MarkerListsEveryFileTheRunWrote)
{
    const fs::path out = m_root / "out";
    std::string errors;
    ASSERT_EQ(Run(std::string(PA_SIM_EXAMPLES) + "/face-track.json", out, errors), 0) << errors;
    std::string listed;
    for (const auto& [name, content] : Tree(out)) {
        // The marker does not list itself. The text "folder" in place of a file's content is how
        // an entry that is a folder is told apart here.
        if (name != ".pa-sim-output") {
            listed += name + (content == "folder" ? "/" : "") + "\n";
        }
    }
    const std::string marker = FileText(out / ".pa-sim-output");
    // Without a line break find gives npos, and npos + 1 wraps to 0, so the comparison below would
    // take the whole marker for the list.
    ASSERT_NE(marker.find('\n'), std::string::npos);
    EXPECT_EQ(marker.substr(marker.find('\n') + 1), listed);
    // Makes sure that the run really wrote a chart, so that the comparison above covers more than
    // a bare report.
    EXPECT_NE(listed.find("faces-track-face1.svg\n"), std::string::npos);
}

struct ProtectedCase {
    const char* name;
    const char* out;       // from the working folder
    const char* scenario;  // from the working folder
    const char* flags;
    const char* target;  // the folder refused, from the test area ("" the area; null "/")
    const char* says;
};

// Regression: `pa-sim --force --out . scen.json` deleted the working folder with the scenario in it.
TEST_F(SimRun, WorkingHomeAndScenarioFoldersAreNeverReplaced)
{
    // The rows keep pointers into this string, so it has to outlive the table.
    const std::string working = "is the working folder or a folder above it; pa-sim never replaces it";
    const ProtectedCase cases[] = {
        {"the working folder", ".", "scen.json", "--force", "work", working.c_str()},
        {"the working folder, an earlier output", ".", "../scen.json", "", "work", working.c_str()},
        {"the working folder by its path", "../work", "scen.json", "--force", "work", working.c_str()},
        {"the folder above", "..", "scen.json", "--force", "", working.c_str()},
        {"the root", "/", "scen.json", "--force", nullptr, working.c_str()},
        {"the home folder", "../home", "scen.json", "--force", "home",
         "is the home folder or a folder above it; pa-sim never replaces it"},
        {"a folder above the scenario's", "../data", "../data/sub/scen.json", "--force", "data",
         "holds the scenario file ../data/sub/scen.json; pa-sim never replaces it"},
        {"the scenario's folder", "../data/sub", "../data/sub/scen.json", "--force", "data/sub",
         "holds the scenario file ../data/sub/scen.json; pa-sim never replaces it"},
    };
    const fs::path area = m_root / "area";
    const std::string example = std::string(PA_SIM_EXAMPLES) + "/image-buffer.json";
    std::string errors;
    // A real run makes the working folder an earlier output with a valid marker, so the row
    // without --force can only be refused by the working folder rule.
    ASSERT_EQ(Run(example, area / "work", errors), 0) << errors;
    fs::copy(example, area / "work" / "scen.json");
    // The second row takes this copy, which lies outside the working folder, so the rule about the
    // scenario's own folder does not come into play there.
    fs::copy(example, area / "scen.json");
    fs::create_directories(area / "home");
    fs::create_directories(area / "data" / "sub");
    fs::copy(example, area / "data" / "sub" / "scen.json");
    // The earlier output in the working folder lists everything in it.
    std::ofstream(area / "work" / ".pa-sim-output", std::ios::app) << "scen.json\n";
    for (const ProtectedCase& row : cases) {
        SCOPED_TRACE(row.name);
        const auto before = Tree(area);
        // The command changes into the work folder, from which the rows' relative paths are read,
        // and HOME points to a folder of the test area, so the home rule is tried without touching
        // the real home folder.
        const std::string prefix = "cd " + Quoted(area / "work") + " && HOME=" + Quoted(area / "home");
        std::string output;
        EXPECT_EQ(
            Sim(std::string("--quiet ") + row.flags + " --out " + row.out + " " + row.scenario, output, errors, prefix),
            2);
        // Builds the path as the message is expected to show it. An empty target makes area / ""
        // end in a slash, which the check below cuts off, while the root keeps its only character.
        const std::string target = row.target == nullptr ? "/" : (area / row.target).lexically_normal().string();
        EXPECT_EQ(errors,
                  "pa-sim: " + (target.back() == '/' && target != "/" ? target.substr(0, target.size() - 1) : target) +
                      " " + row.says + "\n");
        // --force is given in all rows but one, so an unchanged tree shows that it does not lift
        // these protections.
        EXPECT_EQ(Tree(area), before);
    }
}

// One command line with its exit status and the exact text of both streams. Empty errors stand for
// a run that succeeds, after which no usage hint is expected either.
struct UsageCase {
    const char* arguments;
    int status;
    std::string output;
    std::string errors;  // before the usage hint, which follows every error
};

// The faults lie in the arguments themselves, so the files and folders they name need not exist.
// In "--out --stable x.json" the word after --out is an option and must not be taken for the
// folder.
TEST_F(SimRun, CommandLineErrorsNameTheFaultAndGiveOneLineOfUsage)
{
    // Must match the program's hint character by character, since it is joined to each expected
    // error and compared as a whole.
    const std::string hint =
        "usage: pa-sim [--out DIR] [--force] [--stable] [--quiet] SCENARIO.json | --index DIR | "
        "diff A B (pa-sim --help explains)\n";
    const UsageCase cases[] = {
        {"--bogus", 2, "", "pa-sim: unknown option \"--bogus\"\n"},
        {"x.json --out", 2, "", "pa-sim: --out needs a folder\n"},
        {"--out --stable x.json", 2, "", "pa-sim: --out needs a folder\n"},
        {"--index", 2, "", "pa-sim: --index needs a folder\n"},
        {"a.json b.json", 2, "", "pa-sim: unexpected argument \"b.json\" (one scenario per run)\n"},
        {"--quiet", 2, "", "pa-sim: no scenario file given\n"},
        {"--index d x.json", 2, "", "pa-sim: --index takes no scenario and no --out\n"},
        {"diff a", 2, "", "pa-sim: diff takes two output folders A B, found 1\n"},
        {"diff a b c", 2, "", "pa-sim: diff takes two output folders A B, found 3\n"},
        {"--version", 0, std::string("pa-sim, library ") + PA_SIM_LIBRARY_VERSION + "\n", ""},
    };
    for (const UsageCase& row : cases) {
        SCOPED_TRACE(row.arguments);
        std::string output;
        std::string errors;
        EXPECT_EQ(Sim(row.arguments, output, errors), row.status);
        EXPECT_EQ(output, row.output);
        EXPECT_EQ(errors, row.errors.empty() ? "" : row.errors + hint);
    }
    std::string output;
    std::string errors;
    EXPECT_EQ(Sim("--help", output, errors), 0);
    // rfind with position 0 can match only at the very start, so this asks whether the help begins
    // with the usage line.
    EXPECT_EQ(output.rfind("usage: pa-sim ", 0), 0u) << output;
    EXPECT_EQ(errors, "");
    EXPECT_EQ(Run((m_root / "absent.json").string(), m_root / "out", errors), 2);
    EXPECT_EQ(errors, (m_root / "absent.json").string() + ":1:1: cannot open the scenario file\n");
}

// Two runs of one scenario, one stable in UTC and one not on a machine in
// another zone: their times, ids and addresses differ, their reports do not.
TEST_F(SimRun, DiffOfTwoRunsOfOneScenarioIsEmpty)
{
    const std::string scenario = std::string(PA_SIM_EXAMPLES) + "/face-track.json";
    std::string errors;
    ASSERT_EQ(Run(scenario, m_root / "a", errors, "--stable"), 0) << errors;
    ASSERT_EQ(Run(scenario, m_root / "b", errors, "", "Asia/Tokyo"), 0) << errors;
    // The two reports must differ as text; otherwise the empty diff below would only show that
    // equal files are equal, not that the changing values are left out.
    ASSERT_NE(FileText(m_root / "a" / "report.json"), FileText(m_root / "b" / "report.json"));
    std::string output;
    // Both arguments are output folders here; the tests below pass report files directly.
    EXPECT_EQ(Sim("diff " + Quoted(m_root / "a") + " " + Quoted(m_root / "b"), output, errors), 0) << output;
    EXPECT_EQ(output, "");
    EXPECT_EQ(errors, "");
}

// Two reports and the diff expected between them. output also settles the exit status: empty means
// 0, anything else 1.
struct DiffCase {
    const char* name;
    const char* before;  // report.json
    const char* after;
    const char* output;  // after the "---" and "+++" lines; empty when the same
};

// The expected texts fix the layout. Requests and commands are counted from 1, fields within an
// object come in the order of their names, and list elements keep their list order, labelled by
// their field or name value as in corrections[iso]. A list of plain numbers stays one value, as in
// margin: [20, 10].
TEST_F(SimRun, DiffShowsEachDifferenceUnderItsRequestAndCommand)
{
    // The last row shows the context rule: up to three equal lines stay around a change. After a
    // come b, c and d, before scenario come g, h and i, and the two lines left between them, e and
    // f, shrink to "...". The log rows show that time, process ids, source line and addresses are
    // left out, while a changed shift from 20 to 25 is still reported.
    const DiffCase cases[] = {
        {"a changed correction",
         R"({"requests": [{"name": "r", "commands": [{"kind": "k", "corrections": [
              {"field": "iso", "before": 1234, "after": 1250}, {"field": "flash", "before": 0, "after": 25}]}]}]})",
         R"({"requests": [{"name": "r", "commands": [{"kind": "k", "corrections": [
              {"field": "iso", "before": 1234, "after": 1600}, {"field": "flash", "before": 0, "after": 25}]}]}]})",
         "@@ request 1 \"r\", command 1 k @@\n"
         "-corrections[iso].after: 1250\n"
         "+corrections[iso].after: 1600\n"
         " corrections[iso].before: 1234\n"
         " corrections[flash].after: 25\n"
         " corrections[flash].before: 0\n"},
        // Fields the diff has never heard of are compared like any other.
        {"an added field and an added list element",
         R"({"requests": [{"commands": [{"kind": "eis_frame", "exif": [{"name": "ISO", "value": 100}]}]}]})",
         R"({"requests": [{"commands": [{"kind": "eis_frame", "exif": [{"name": "ISO", "value": 100},
              {"name": "Flash", "value": 16}], "perFrame": {"margin": [20, 10], "limited": true}}]}]})",
         "@@ request 1, command 1 eis_frame @@\n"
         " exif[ISO].value: 100\n"
         "+exif[Flash].value: 16\n"
         " kind: \"eis_frame\"\n"
         "+perFrame.limited: true\n"
         "+perFrame.margin: [20, 10]\n"},
        {"log lines differing in time, ids, source line and address",
         R"({"open": [{"camera": "c", "key": "0x123456789", "log": [{"time": "01-01 00:00:00.000", "pid": 0,
              "tid": 0, "priority": "I", "tag": "FDUtils", "message": "FDUtils<70>: handle <address 1>, key 0x123456789"}]}]})",
         R"({"open": [{"camera": "c", "key": "0x123456789", "log": [{"time": "12-25 21:13:20.123", "pid": 4242,
              "tid": 4243, "priority": "I", "tag": "FDUtils", "message": "FDUtils<71>: handle 0x7ffd12345678, key 0x123456789"}]}]})",
         ""},
        {"a log line whose text differs",
         R"({"requests": [{"commands": [{"log": [{"priority": "D", "tag": "ChiX", "message": "Op<1>: shift 20"}]}]}]})",
         R"({"requests": [{"commands": [{"log": [{"priority": "D", "tag": "ChiX", "message": "Op<1>: shift 25"}]}]}]})",
         "@@ request 1, command 1 @@\n"
         "-log: D ChiX: Op<line>: shift 20\n"
         "+log: D ChiX: Op<line>: shift 25\n"},
        {"a request only the second run has", R"({"requests": [{"name": "a", "commands": []}]})",
         R"({"requests": [{"name": "a", "commands": []}, {"name": "b", "camera": "0x1", "commands": [{"kind": "k"}]}]})",
         "@@ request 2 \"b\" @@\n"
         "+camera: \"0x1\"\n"
         "+name: \"b\"\n"
         "@@ request 2 \"b\", command 1 k @@\n"
         "+kind: \"k\"\n"},
        {"a change far from another keeps them apart",
         R"({"scenario": "s", "a": 1, "b": 2, "c": 3, "d": 4, "e": 5, "f": 6, "g": 7, "h": 8, "i": 9})",
         R"({"scenario": "t", "a": 0, "b": 2, "c": 3, "d": 4, "e": 5, "f": 6, "g": 7, "h": 8, "i": 9})",
         "@@ run @@\n"
         "-a: 1\n"
         "+a: 0\n"
         " b: 2\n"
         " c: 3\n"
         " d: 4\n"
         "...\n"
         " g: 7\n"
         " h: 8\n"
         " i: 9\n"
         "-scenario: \"s\"\n"
         "+scenario: \"t\"\n"},
    };
    for (const DiffCase& row : cases) {
        SCOPED_TRACE(row.name);
        const fs::path before = m_root / "before.json";
        const fs::path after = m_root / "after.json";
        // Both files are reused by every row; opening the stream truncates them, so nothing of a
        // longer earlier report is left.
        std::ofstream(before) << row.before;
        std::ofstream(after) << row.after;
        std::string output;
        std::string errors;
        const bool same = std::string(row.output).empty();
        // A difference exits with 1, which keeps it apart from the status 2 of a report that
        // cannot be read.
        EXPECT_EQ(Sim("diff " + Quoted(before) + " " + Quoted(after), output, errors), same ? 0 : 1);
        // The heading names both paths as they were given and is expected only when there is a
        // difference; equal reports print nothing at all.
        EXPECT_EQ(output, same ? "" : "--- " + before.string() + "\n+++ " + after.string() + "\n" + row.output);
        EXPECT_EQ(errors, "");
    }
}

// Covers three ways in which a report can fail to load. For a path that does not exist the message
// names the path itself, while for an existing folder it names the report.json looked for inside.
TEST_F(SimRun, DiffOfMissingOrMalformedReportsExitsWithStatusTwo)
{
    const fs::path folder = m_root / "folder";
    fs::create_directories(folder);
    // Cut off in the middle of the list, so the file can be read but not parsed.
    std::ofstream(m_root / "broken.json") << "{\"requests\": [";
    struct Row {
        fs::path before;
        std::string errors;
    };
    const Row rows[] = {
        {m_root / "absent", "pa-sim diff: cannot read " + (m_root / "absent").string() + "\n"},
        {folder, "pa-sim diff: cannot read " + (folder / "report.json").string() + "\n"},
        {m_root / "broken.json", "pa-sim diff: " + (m_root / "broken.json").string() + " is not a JSON report\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.before.string());
        std::string output;
        std::string errors;
        // The same bad path stands on both sides, yet a single message is expected: the diff gives
        // up at the first report it cannot load.
        EXPECT_EQ(Sim("diff " + Quoted(row.before) + " " + Quoted(row.before), output, errors), 2);
        // Nothing may reach the standard output, not even the heading with the two paths.
        EXPECT_EQ(output, "");
        EXPECT_EQ(errors, row.errors);
    }
}

}  // namespace
