// The simulator tests' fixture: a fresh folder per test and the program run
// into it, and the files of a folder for comparing trees.
#ifndef TESTS_SUPPORT_SIMRUN_H
#define TESTS_SUPPORT_SIMRUN_H

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/FileText.h"

// Header-only: PA_SIM_PROGRAM and PA_SIM_EXAMPLES are definitions of each
// simulator test program.
namespace test_support {

namespace fs = std::filesystem;

// A fresh folder per test (CTest runs tests in parallel).
class SimRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "pa_sim_test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
    }
    void TearDown() override { fs::remove_all(m_root); }

    // Runs the shell text `prefix` (variables, a "cd … &&") and the program with
    // `arguments`; returns its exit status, stdout in `output`, stderr in `errors`.
    int Sim(const std::string& arguments, std::string& output, std::string& errors, const std::string& prefix = "")
    {
        const fs::path outputFile = m_root / "stdout.txt";
        const fs::path errorFile = m_root / "stderr.txt";
        const std::string command = prefix + " " + std::string(PA_SIM_PROGRAM) + " " + arguments + " >" +
                                    Quoted(outputFile) + " 2>" + Quoted(errorFile);
        const int status = std::system(command.c_str());
        output = FileText(outputFile);
        errors = FileText(errorFile);
        fs::remove(outputFile);
        fs::remove(errorFile);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Runs the program with `flags` besides --quiet and --out, on a machine
    // whose local time zone is `machineZone`; returns its exit status, stderr
    // in `errors`.
    int Run(const std::string& scenario, const fs::path& out, std::string& errors, const std::string& flags = "",
            const std::string& machineZone = "UTC")
    {
        std::string output;
        return Sim("--quiet " + flags + " --out " + Quoted(out) + " " + Quoted(scenario), output, errors,
                   "TZ=" + machineZone);
    }

    static std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

    // Runs a bundled scenario into the test folder; returns its report.json.
    nlohmann::json RunExample(const std::string& name)
    {
        std::string errors;
        const fs::path out = m_root / name;
        EXPECT_EQ(Run(std::string(PA_SIM_EXAMPLES) + "/" + name + ".json", out, errors), 0) << errors;
        return nlohmann::json::parse(FileText(out / "report.json"));
    }

    fs::path WriteScenario(const std::string& text)
    {
        const fs::path path = m_root / "scenario.json";
        std::ofstream(path) << text;
        return path;
    }

    // Everything in the test folder but the scenario file.
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_root)) {
            if (entry.path().filename() != "scenario.json") {
                names.push_back(entry.path().lexically_relative(m_root).string());
            }
        }
        return names;
    }

    fs::path m_root;
};

// The files under `folder`, each with its content, for comparing a tree before and after.
inline std::vector<std::pair<std::string, std::string>> Tree(const fs::path& folder)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        files.emplace_back(name, entry.is_symlink()        ? "-> " + fs::read_symlink(entry.path()).string()
                                 : entry.is_regular_file() ? FileText(entry.path())
                                                           : std::string("folder"));
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace test_support

#endif
