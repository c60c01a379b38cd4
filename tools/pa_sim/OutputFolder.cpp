/*
 * Decides whether a run may replace a folder, gives the run a temporary sibling to write into, and
 * swaps that sibling into place. Refusal is static and changes nothing, so it can be asked before
 * a run starts; Commit asks it again just before the swap. The marker links one run to the next:
 * Commit writes the output's entries into it, and a later Refusal compares the folder with that
 * list. Both sides use Entries, so the spelling of paths there must stay the same for writing and
 * checking. An object destroyed without a successful Commit takes its temporary folder with it.
 */
#include "tools/pa_sim/OutputFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace pa_sim {

namespace fs = std::filesystem;

namespace {

// The marker's first line; the lines after it are the paths the run wrote,
// relative to the folder, a folder's with a '/' at its end.
constexpr char kMarkerHeader[] =
    "# written by pa-sim: the files and folders below; the next run into this folder "
    "replaces them and refuses a folder holding anything else";
// The most foreign entries a refusal names.
constexpr size_t kShownForeign = 5;

// A new folder "<base><suffix>XXXXXX" beside `base`.
std::string MakeSibling(const std::string& base, const char* suffix)
{
    // mkdtemp needs the six X's at the very end and overwrites them in place, hence the writable,
    // NUL-terminated copy. Sharing the parent folder with `base` normally keeps both on one file
    // system, which rename() requires.
    std::string pattern = base + suffix + "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder beside " + base);
    }
    return buffer.data();
}

// Every entry under `folder` but the marker, as the marker lists them, sorted;
// symbolic links are listed, not followed.
std::vector<std::string> Entries(const fs::path& folder, std::error_code& error)
{
    std::vector<std::string> entries;
    // An error ends the walk early and leaves a partial list, so callers must check `error` before
    // relying on the result.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().lexically_relative(folder).generic_string();
        // The name is relative to `folder`, so only the marker at the top is skipped; a file of
        // the same name in a subfolder is listed like any other.
        if (name != OutputFolder::kMarkerName) {
            // is_directory() follows links, so the second test keeps a link to a folder from being
            // listed with a '/'.
            entries.push_back(name + (it->is_directory() && !it->is_symlink() ? "/" : ""));
        }
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// `path` made absolute with its links resolved and no trailing separator.
fs::path Resolved(const fs::path& path)
{
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(fs::absolute(path), error);
    if (error) {
        resolved = fs::absolute(path).lexically_normal();
    }
    // A path ending in a separator has an empty file name, so "/a/b/" becomes "/a/b". The root has
    // none either but must stay as it is.
    return resolved.has_filename() || resolved == resolved.root_path() ? resolved : resolved.parent_path();
}

// Whether `folder` is `path` or a folder above it.
bool Holds(const fs::path& folder, const fs::path& path)
{
    // Compares whole components, so "/a/b" holds "/a/b/c" but not "/a/bc". Both paths must have
    // gone through Resolved, or a link or a ".." would hide the relation.
    auto inner = path.begin();
    for (auto outer = folder.begin(); outer != folder.end(); ++outer, ++inner) {
        if (inner == path.end() || *outer != *inner) {
            return false;
        }
    }
    return true;
}

// Why no run may replace `finalPath`, or empty.
std::string Protection(const std::string& finalPath, const std::string& scenarioPath)
{
    const fs::path target = Resolved(finalPath);
    std::error_code error;
    if (Holds(target, Resolved(fs::current_path(error)))) {
        return finalPath + " is the working folder or a folder above it; pa-sim never replaces it";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0' && Holds(target, Resolved(home))) {
        return finalPath + " is the home folder or a folder above it; pa-sim never replaces it";
    }
    if (Holds(target, Resolved(scenarioPath))) {
        return finalPath + " holds the scenario file " + scenarioPath + "; pa-sim never replaces it";
    }
    return "";
}

// Why the earlier output `finalPath` may not be replaced, judged by its marker.
std::string ForeignEntries(const std::string& finalPath)
{
    std::ifstream marker(fs::path(finalPath) / OutputFolder::kMarkerName);
    std::string line;
    // The header must match exactly, so changing its wording makes folders written before the
    // change need --force.
    if (!std::getline(marker, line) || line != kMarkerHeader) {
        return finalPath + " was written by an earlier pa-sim whose " + OutputFolder::kMarkerName +
               " does not list its files; remove the folder or replace it with --force";
    }
    std::set<std::string> listed;
    while (std::getline(marker, line)) {
        listed.insert(line);
    }
    std::error_code error;
    std::vector<std::string> foreign;
    for (std::string& entry : Entries(finalPath, error)) {
        if (listed.count(entry) == 0) {
            foreign.push_back(std::move(entry));
        }
    }
    // Checked before the foreign names, because a listing cut short could look as if nothing
    // foreign were there.
    if (error) {
        return "cannot list " + finalPath + ": " + error.message();
    }
    if (foreign.empty()) {
        return "";
    }
    std::string names;
    // Seven foreign entries show as the first five in sorted order, then "and 2 more".
    for (size_t i = 0; i < foreign.size() && i < kShownForeign; ++i) {
        names += (i > 0 ? ", " : "") + foreign[i];
    }
    if (foreign.size() > kShownForeign) {
        names += " and " + std::to_string(foreign.size() - kShownForeign) + " more";
    }
    return finalPath + " holds what pa-sim did not write (" + names +
           "); move it away, choose another --out folder, or replace the folder with --force";
}

}  // namespace

std::string OutputFolder::Refusal(const std::string& finalPath, bool force, const std::string& scenarioPath)
{
    std::error_code error;
    // Looks at the path itself and not at a link's target, so a link to a folder is refused below
    // as not being a folder. A missing path can set `error` too, which is why not_found is tested
    // first.
    const fs::file_status status = fs::symlink_status(finalPath, error);
    if (status.type() == fs::file_type::not_found) {
        return "";
    }
    if (error) {
        return "cannot inspect " + finalPath + ": " + error.message();
    }
    if (status.type() != fs::file_type::directory) {
        return finalPath + " exists and is not a folder; pa-sim replaces only folders it wrote";
    }
    // Comes before the test of `force`, so that forcing cannot get past the protected folders.
    const std::string protection = Protection(finalPath, scenarioPath);
    if (!protection.empty()) {
        return protection;
    }
    if (force || (fs::is_empty(finalPath, error) && !error)) {
        return "";
    }
    // A link or a folder under the marker's name does not count as a marker.
    if (fs::is_regular_file(fs::symlink_status(fs::path(finalPath) / kMarkerName, error))) {
        return ForeignEntries(finalPath);
    }
    return finalPath + " holds files that pa-sim did not write (no " + kMarkerName +
           "); choose another --out folder, empty this one, or replace it with --force";
}

OutputFolder::OutputFolder(std::string finalPath, bool force, std::string scenarioPath)
    : m_finalPath(std::move(finalPath)), m_scenarioPath(std::move(scenarioPath)), m_force(force)
{
    // With "out/" the temporary folder would be made inside the output folder as "out/.tmp-XXXXXX"
    // instead of beside it. The size test leaves "/" intact.
    while (m_finalPath.size() > 1 && m_finalPath.back() == '/') {
        m_finalPath.pop_back();
    }
    // A bare name such as "out" has an empty parent path; making it absolute first gives the
    // working folder.
    const fs::path parent = fs::absolute(m_finalPath).parent_path();
    std::error_code error;
    fs::create_directories(parent, error);
    if (error) {
        throw std::runtime_error("cannot create " + parent.string() + ": " + error.message());
    }
    m_tempPath = MakeSibling(m_finalPath, ".tmp-");
    std::ofstream marker(fs::path(m_tempPath) / kMarkerName);
    marker << kMarkerHeader << "\n";
    if (!marker.good()) {
        throw std::runtime_error("cannot write into " + m_tempPath);
    }
}

OutputFolder::~OutputFolder()
{
    if (!m_committed) {
        // The overload with an error code reports failure without throwing, as a destructor must
        // not let an exception out.
        std::error_code ignored;
        fs::remove_all(m_tempPath, ignored);
    }
}

void OutputFolder::Commit()
{
    // The folder may have changed while the run went on: check it again.
    const std::string refusal = Refusal(m_finalPath, m_force, m_scenarioPath);
    if (!refusal.empty()) {
        throw std::runtime_error(refusal);
    }
    std::error_code error;
    const std::vector<std::string> written = Entries(m_tempPath, error);
    // Reopening truncates the marker from the constructor, so the header is written again before
    // the entries.
    std::ofstream marker(fs::path(m_tempPath) / kMarkerName);
    marker << kMarkerHeader << "\n";
    for (const std::string& entry : written) {
        marker << entry << "\n";
    }
    // Closing flushes what is buffered, so that a full disk shows in good() before the earlier
    // output is touched.
    marker.close();
    if (error || !marker.good()) {
        throw std::runtime_error("cannot list the output in " + m_tempPath);
    }
    std::string earlier;
    if (fs::exists(fs::symlink_status(m_finalPath, error))) {
        // rename() moves a folder onto an empty one, which the new sibling is.
        earlier = MakeSibling(m_finalPath, ".old-");
        fs::rename(m_finalPath, earlier, error);
        if (error) {
            std::error_code ignored;
            // fs::remove deletes a folder only when it is empty; here that is the unused sibling,
            // as the earlier output did not move.
            fs::remove(earlier, ignored);
            throw std::runtime_error("cannot move " + m_finalPath + " aside: " + error.message());
        }
    }
    // The final path is free by now, either because nothing was there or because it was moved
    // aside.
    fs::rename(m_tempPath, m_finalPath, error);
    if (error) {
        std::error_code ignored;
        // `earlier` is empty when there was nothing to move aside. `m_committed` is still false on
        // this path, so the destructor removes the new output.
        if (!earlier.empty()) {
            fs::rename(earlier, m_finalPath, ignored);
        }
        throw std::runtime_error("cannot move the output into " + m_finalPath + ": " + error.message());
    }
    // Set before the old folder is deleted: the new output is already in place, and trouble in
    // deleting the old one does not fail the run.
    m_committed = true;
    if (!earlier.empty()) {
        fs::remove_all(earlier, error);
    }
}

}  // namespace pa_sim
