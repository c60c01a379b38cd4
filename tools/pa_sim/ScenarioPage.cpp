/*
 * Writes the page in two stages joined by a scratch file. The constructor opens that file, Request
 * appends to it, and Finish closes it and copies its text between the summary and the pictures.
 * Finish ends the sequence, since the stream it closes takes no more requests.
 */
#include "tools/pa_sim/ScenarioPage.h"

#include <filesystem>
#include <stdexcept>

#include "tools/pa_sim/PageFile.h"
#include "tools/pa_sim/PageParts.h"

namespace pa_sim {

namespace {

// Hidden, and removed before the folder is put in place.
constexpr const char* kScratchName = ".index-requests.part";

}  // namespace

ScenarioPage::ScenarioPage(const std::string& folder)
    : m_folder(folder), m_scratch(folder + "/" + kScratchName), m_sections(m_scratch)
{
    if (!m_sections.good()) {
        throw std::runtime_error("cannot write " + m_scratch);
    }
}

ScenarioPage::~ScenarioPage()
{
    // The error_code form keeps the destructor from throwing; after a completed Finish the file is
    // already gone, which is no error here.
    std::error_code error;
    std::filesystem::remove(m_scratch, error);
}

void ScenarioPage::Request(size_t index, const nlohmann::json& request)
{
    RequestSection(m_sections, index, request, "");
    if (!m_sections.good()) {
        throw std::runtime_error("cannot write " + m_scratch);
    }
}

void ScenarioPage::Finish(const nlohmann::json& report)
{
    // Closing flushes buffered text, so a failed write may only show now, before the text is read
    // back.
    m_sections.close();
    if (m_sections.fail()) {
        throw std::runtime_error("cannot write " + m_scratch);
    }
    PageFile page(std::filesystem::path(m_folder) / "index.html");
    page.Out() << PageHead("pa-sim: " + TextOf(report, "scenario"));
    ScenarioHeading(page.Out(), report, "scenario", "");
    SummarySection(page.Out(), report);
    {
        std::ifstream sections(m_scratch);
        // Streaming an empty buffer would mark the page's stream failed.
        if (sections.peek() != std::ifstream::traits_type::eof()) {
            page.Out() << sections.rdbuf();
        }
    }
    PicturesSection(page.Out(), ArrayAt(report, "files"), "");
    page.Out() << PageTail();
    page.Commit();
    std::filesystem::remove(m_scratch);
}

}  // namespace pa_sim
