// The capture simulator's pages: every bundled scenario is run into one folder
// and the top page written over them, as the demo does; every link of the pages
// must name a file beside them, and a real headless Chromium must load them with
// no console message and take a screenshot (written into the build folder).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/FileText.h"

namespace {

namespace fs = std::filesystem;
using test_support::FileText;

// Runs a shell command; returns its exit status, its stdout and stderr in `output`.
int Shell(const std::string& command, std::string& output)
{
    output.clear();
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return -1;
    }
    char buffer[4096];
    for (size_t read; (read = fread(buffer, 1, sizeof(buffer), pipe)) > 0;) {
        output.append(buffer, read);
    }
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string PercentDecoded(const std::string& link)
{
    std::string decoded;
    for (size_t i = 0; i < link.size(); ++i) {
        if (link[i] == '%' && i + 2 < link.size()) {
            decoded += static_cast<char>(std::stoi(link.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += link[i];
        }
    }
    return decoded;
}

// The href and src values of a page, fragments ("#name") left out.
std::vector<std::string> Links(const std::string& page)
{
    static const std::regex kLink("(?:href|src)=\"([^\"]*)\"");
    std::vector<std::string> links;
    for (std::sregex_iterator it(page.begin(), page.end(), kLink), end; it != end; ++it) {
        const std::string link = (*it)[1];
        if (link.empty() || link[0] != '#') {
            links.push_back(link);
        }
    }
    return links;
}

class IndexPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "pa_sim_index_test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
    }
    void TearDown() override { fs::remove_all(m_root); }

    int Sim(const std::string& arguments, std::string& output)
    {
        return Shell(std::string(PA_SIM_PROGRAM) + " " + arguments, output);
    }

    // Every bundled scenario into its own folder of `runs`, then the top page.
    void RunExamples(const fs::path& runs)
    {
        std::string output;
        for (const fs::directory_entry& entry : fs::directory_iterator(PA_SIM_EXAMPLES)) {
            const std::string name = entry.path().stem().string();
            ASSERT_EQ(Sim("--quiet --out '" + (runs / name).string() + "' '" + entry.path().string() + "'", output), 0)
                << output;
            m_scenarios.push_back(name);
        }
        ASSERT_EQ(Sim("--index '" + runs.string() + "'", output), 0) << output;
        EXPECT_EQ(output, (runs / "index.html").string() + "\n");
    }

    // Headless Chromium on `page` with `action` (--screenshot=…, --dump-dom) in a
    // window `width` pixels wide and a fresh profile named after `name`; returns
    // its exit status, its stdout and stderr in `output`.
    int Browser(const std::string& name, const std::string& action, int width, const fs::path& page,
                std::string& output)
    {
        const fs::path profile = m_root / ("profile-" + name);
        fs::create_directory(profile);
        // The browser's own sandbox cannot start as root.
        const std::string sandbox = geteuid() == 0 ? " --no-sandbox" : "";
        // Console messages (script errors among them) are logged as "...:CONSOLE...".
        return Shell(
            "timeout -k 10 120 chromium --headless --disable-gpu --disable-quic --no-first-run"
            " --disable-background-networking --disable-component-update --disable-sync" +
                sandbox + " --user-data-dir='" + profile.string() +
                "' --enable-logging=stderr --v=0 --hide-scrollbars --window-size=" + std::to_string(width) + ",1600 " +
                action + " 'file://" + page.string() + "'",
            output);
    }

    fs::path m_root;
    std::vector<std::string> m_scenarios;
};

// Measures a loaded page and writes what overflows into its title: each table
// reaching past the body, each cell whose content is wider than the cell, and
// each part of a value cell (a number, a word, a group of hex digits) broken
// across two lines. The pages themselves hold no script; the test adds this one
// to a copy.
constexpr const char* kOverflowProbe = R"(<script>
const faults = [];
const body = document.body.getBoundingClientRect();
for (const table of document.querySelectorAll('table')) {
  if (table.getBoundingClientRect().right > body.right + 1) faults.push('table past the page: ' + table.rows[0].textContent);
}
for (const cell of document.querySelectorAll('td, th')) {
  if (cell.scrollWidth > cell.clientWidth + 1) faults.push('cell overflows: ' + cell.textContent.slice(0, 60));
}
for (const cell of document.querySelectorAll('td.value')) {
  const text = cell.firstChild;
  if (!text || text.nodeType !== Node.TEXT_NODE) continue;
  for (const match of text.data.matchAll(/[^\s]+/g)) {
    const range = document.createRange();
    range.setStart(text, match.index);
    range.setEnd(text, match.index + match[0].length);
    if (range.getClientRects().length > 1) faults.push('wrapped inside "' + match[0] + '"');
  }
}
document.title = 'faults ' + faults.length + ': ' + faults.slice(0, 5).join(' | ');
</script>)";

TEST_F(IndexPage, LinksEveryFileOfEveryScenarioAndNothingOutside)
{
    const fs::path runs = m_root / "demo";
    RunExamples(runs);
    const std::string top = FileText(runs / "index.html");
    std::set<std::string> linkedFromTop;
    for (const std::string& link : Links(top)) {
        linkedFromTop.insert(PercentDecoded(link));
    }
    // The top page links each file a run wrote, but for the hidden marker that
    // tells pa-sim the folder is its own output.
    for (const std::string& scenario : m_scenarios) {
        for (const fs::directory_entry& file : fs::directory_iterator(runs / scenario)) {
            if (file.path().filename().string().front() == '.') {
                continue;
            }
            const std::string relative = scenario + "/" + file.path().filename().string();
            SCOPED_TRACE(relative);
            EXPECT_EQ(linkedFromTop.count(relative), 1u);
        }
    }
    // Every link of every page names a file beside it: no other host, no absolute path.
    std::vector<fs::path> pages = {runs / "index.html"};
    for (const std::string& scenario : m_scenarios) {
        pages.push_back(runs / scenario / "index.html");
    }
    for (const fs::path& page : pages) {
        for (const std::string& link : Links(FileText(page))) {
            SCOPED_TRACE(page.string() + ": " + link);
            EXPECT_EQ(link.find(':'), std::string::npos);
            EXPECT_NE(link.front(), '/');
            EXPECT_TRUE(fs::is_regular_file(page.parent_path() / PercentDecoded(link)));
        }
    }
}

// A page's text with its line breaks taken out, so a fragment can span rows.
std::string Flat(const fs::path& page)
{
    std::string text = FileText(page);
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    return text;
}

// Each scenario page shows what fired: per request the corrections (field,
// before, after, command), the JPEG's EXIF read back from the file beside the
// writes, the run's counts, and the EIS frames; the top page holds the same.
TEST_F(IndexPage, PagesShowWhatFired)
{
    const fs::path runs = m_root / "demo";
    RunExamples(runs);
    struct Row {
        const char* scenario;
        const char* what;
        std::string fragment;
    };
    const std::string correctionHeader = "<table><tr><th>command</th><th>field</th><th>before</th><th>after</th></tr>";
    const Row rows[] = {
        {"image-buffer", "the size before and after",
         "<h3>Request 1 reduce</h3>" + correctionHeader +
             "<tr><td class=\"name\">1 image_buffer_size</td><td class=\"name\">size</td><td class=\"value\">1000</td>"
             "<td class=\"value\">800</td></tr>"},
        {"image-buffer", "the run's count of a correction",
         "<tr><td class=\"value\">image_buffer_size</td><td class=\"value\">size</td><td class=\"num\">2</td></tr>"},
        {"ife-sfe", "an overridden gain",
         "<td class=\"name\">3 ife_awb_gains</td><td class=\"name\">gain0</td>"
         "<td class=\"value\">1.9</td><td class=\"value\">0.0</td>"},
        {"night-portrait", "the corrected ISO",
         "<td class=\"name\">iso</td><td class=\"value\">1234</td>"
         "<td class=\"value\">1250</td>"},
        {"night-portrait", "ISO as the JPEG holds it",
         "<td class=\"name\">ISOSpeedRatings</td><td class=\"num\">0x8827</td><td class=\"name\">EXIF</td>"
         "<td class=\"name\">Short</td><td class=\"num\">1</td><td class=\"value\">1250</td>"},
        {"hdr-capture", "a write the JPEG does not keep, with why",
         "<td class=\"value\">41465F53 00</td><td class=\"value\">AF_S</td>"
         "<td class=\"value\">not kept: a later write of the same tag replaced it</td>"},
        {"hdr-capture", "the MakerNote the JPEG keeps, as its bytes",
         "<td class=\"value\">4844522D 5343454E 45</td><td class=\"value\">4844522D 5343454E 45</td>"
         "<td class=\"mark\"></td>"},
        {"eis-lookahead", "a frame whose shift the library limited",
         "<tr class=\"differs\"><td class=\"num\">3</td><td class=\"name\">frame-3</td><td class=\"value\">[12.0, "
         "6.0]</td>"
         "<td class=\"value\">[25.0, -12.0]</td><td class=\"value\">[20.0, -10.0]</td></tr>"},
        {"eis-lookahead", "the EIS plot", "src=\"eis-shifts.svg\""},
    };
    const std::string top = Flat(runs / "index.html");
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.scenario) + ": " + row.what);
        EXPECT_NE(Flat(runs / row.scenario / "index.html").find(row.fragment), std::string::npos) << row.fragment;
        // The top page links the same files under the scenario's folder.
        const std::string onTop = row.fragment.rfind("src=\"", 0) == 0
                                      ? "src=\"" + std::string(row.scenario) + "/" + row.fragment.substr(5)
                                      : row.fragment;
        EXPECT_NE(top.find(onTop), std::string::npos) << onTop;
    }
    EXPECT_TRUE(fs::is_regular_file(runs / "eis-lookahead" / "eis-shifts.svg"));
}

TEST_F(IndexPage, LoadsInHeadlessChromiumWithoutConsoleMessages)
{
    const fs::path runs = m_root / "demo";
    RunExamples(runs);
    struct Shot {
        fs::path page;
        const char* screenshot;
    };
    const Shot shots[] = {
        {runs / "index.html", "pa_sim_index.png"},
        {runs / "face-track" / "index.html", "pa_sim_index_face-track.png"},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.page.string());
        const fs::path screenshot = fs::path(PA_SIM_SCREENSHOT_DIR) / shot.screenshot;
        fs::remove(screenshot);
        std::string output;
        ASSERT_EQ(Browser(shot.screenshot, "--screenshot='" + screenshot.string() + "'", 1280, shot.page, output), 0)
            << output;
        EXPECT_EQ(output.find(":CONSOLE"), std::string::npos) << output;
        const std::string png = FileText(screenshot);
        ASSERT_GT(png.size(), 8u) << output;
        EXPECT_EQ(png.substr(1, 3), "PNG");
    }
}

// Every table of the top page (which holds every scenario's tables) fits the
// page, in a wide and in a narrow window, and no value wraps in the middle of a
// number; screenshots of both are written beside the test.
TEST_F(IndexPage, TablesRenderWithoutOverflow)
{
    const fs::path runs = m_root / "demo";
    RunExamples(runs);
    std::string page = FileText(runs / "index.html");
    page.insert(page.rfind("</body>"), kOverflowProbe);
    const fs::path probed = runs / "probed.html";
    std::ofstream(probed) << page;
    for (const int width : {1280, 800}) {
        SCOPED_TRACE("window " + std::to_string(width) + " pixels wide");
        std::string output;
        ASSERT_EQ(Browser("dom-" + std::to_string(width), "--dump-dom", width, probed, output), 0) << output;
        static const std::regex kTitle("<title>(faults [^<]*)</title>");
        std::smatch title;
        ASSERT_TRUE(std::regex_search(output, title, kTitle)) << output.substr(0, 2000);
        EXPECT_EQ(title[1].str(), "faults 0: ");
        const std::string shot = "pa_sim_index_tables_" + std::to_string(width) + ".png";
        const fs::path screenshot = fs::path(PA_SIM_SCREENSHOT_DIR) / shot;
        ASSERT_EQ(Browser(shot, "--screenshot='" + screenshot.string() + "'", width, runs / "index.html", output), 0)
            << output;
        EXPECT_EQ(FileText(screenshot).substr(1, 3), "PNG");
    }
}

TEST_F(IndexPage, LeavesAFolderItCannotIndexAsItWas)
{
    struct Row {
        const char* name;
        const char* existingPage;  // null: no index.html in the folder
        bool withScenario;
    };
    const Row rows[] = {
        {"an index.html pa-sim did not write", "<html>a user's page</html>", true},
        {"no scenario folder", nullptr, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path runs = m_root / row.name;
        fs::create_directories(runs);
        if (row.withScenario) {
            std::string output;
            ASSERT_EQ(Sim("--quiet --out '" + (runs / "image-buffer").string() + "' '" + PA_SIM_EXAMPLES +
                              "/image-buffer.json'",
                          output),
                      0)
                << output;
        }
        if (row.existingPage != nullptr) {
            std::ofstream(runs / "index.html") << row.existingPage;
        }
        std::string output;
        EXPECT_EQ(Sim("--index '" + runs.string() + "'", output), 2);
        EXPECT_NE(output.find(row.withScenario ? "not a page pa-sim wrote" : "no scenario folder"), std::string::npos)
            << output;
        EXPECT_EQ(FileText(runs / "index.html"), row.existingPage != nullptr ? row.existingPage : "");
    }
}

}  // namespace
