/*
 * Turns a Markdown table of code layers into a LayerTable, then judges includes, link dependencies
 * and include folders against it. The single-item checks share one course: find the layers on both
 * sides, let a layer that uses everything pass, refuse a core reaching into forms, and leave the
 * rest to reachable(). They return the reason for a refusal, or nullopt. The plural checks walk
 * the link graph, apply the single checks to what they meet and add the helper targets in between
 * to the reason. Only scanIncludes touches the disk; it resolves each include to a file before
 * judging it.
 */
#include "architecture/LayerTable.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace volda::architecture {

namespace {

// Strips spaces and tabs only; a string of nothing else comes back empty.
std::string trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Splits a table row into trimmed cells: "| base | `src/base` |" gives "base" and "`src/base`". A
// line that does not begin with '|' gives no cells, which parseLayerTable takes as "not a table
// row".
std::vector<std::string> cells(const std::string& line)
{
    std::vector<std::string> out;
    std::string t = trim(line);
    if (t.empty() || t.front() != '|')
        return out;
    t = t.substr(1);
    // The outer bars must go before splitting, or the first one would yield an extra empty cell
    // and shift every column index.
    if (!t.empty() && t.back() == '|')
        t.pop_back();
    std::stringstream in(t);
    std::string cell;
    while (std::getline(in, cell, '|'))
        out.push_back(trim(cell));
    return out;
}

// Collects the text between each pair of backticks, dropping whatever stands around them. The
// pattern needs at least one character, so no name returned is empty and callers may use back() on
// it.
std::vector<std::string> quoted(const std::string& cell)
{
    std::vector<std::string> out;
    static const std::regex tick("`([^`]+)`");
    for (auto it = std::sregex_iterator(cell.begin(), cell.end(), tick); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1]);
    return out;
}

// Splits at the commas outside parentheses.
std::vector<std::string> entries(const std::string& cell)
{
    std::vector<std::string> out;
    std::string cur;
    int depth = 0;
    for (char c : cell) {
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        // The depth keeps a remark in one piece: "base, Qt (Core, Gui), ui (forms only)" gives
        // three entries, not four.
        if (c == ',' && depth == 0) {
            out.push_back(trim(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!trim(cur).empty())
        out.push_back(trim(cur));
    return out;
}

// The slash on each side makes this match a whole folder name below some other folder;
// "src/ui/forms/a.h" matches, "src/ui/forms.h" does not.
bool isForms(const std::string& path)
{
    return path.find("/forms/") != std::string::npos;
}

// The layers a file of `layer` may include: itself and what it uses,
// transitively; for a core file only through steps open to cores.
std::set<std::string> reachable(const LayerTable& table, const Layer& layer, bool forms)
{
    // Starting with the layer's own name lets a layer use itself and ends cycles. If ui uses base,
    // and base uses grid for forms only, a forms file of ui reaches ui, base and grid, but a core
    // file only ui and base. usesEverything is not looked at here; the callers test it for the
    // starting layer beforehand.
    std::set<std::string> seen{layer.name};
    std::function<void(const Layer&)> visit = [&](const Layer& l) {
        std::vector<std::string> next = l.uses;
        if (forms)
            next.insert(next.end(), l.formsUses.begin(), l.formsUses.end());
        for (const auto& n : next) {
            if (!seen.insert(n).second)
                continue;
            if (const Layer* d = table.find(n))
                visit(*d);
        }
    };
    visit(layer);
    return seen;
}

} // namespace

const Layer* LayerTable::find(const std::string& name) const
{
    for (const auto& l : layers)
        if (l.name == name)
            return &l;
    return nullptr;
}

// Folders end in '/', so "src/core/" does not claim "src/core2/a.h". With "src/" and "src/core/"
// both listed, "src/core/a.h" goes to the longer one; for equal lengths the earlier row stays. The
// pointer refers into `layers` and is valid only while that vector is left unchanged.
const Layer* LayerTable::layerOf(const std::string& path) const
{
    const Layer* best = nullptr;
    std::size_t bestLength = 0;
    for (const auto& l : layers)
        for (const auto& f : l.folders)
            if (path.compare(0, f.size(), f) == 0 && f.size() > bestLength) {
                best = &l;
                bestLength = f.size();
            }
    return best;
}

const Layer* LayerTable::layerOfTarget(const std::string& target) const
{
    for (const auto& l : layers)
        if (std::find(l.targets.begin(), l.targets.end(), target) != l.targets.end())
            return &l;
    return nullptr;
}

// Works in two passes: the rows first, then the "may use" texts, because an entry may name a layer
// whose row comes further down. Callers should look at `problems` before relying on the result,
// since a table with faults is still returned.
LayerTable parseLayerTable(const std::string& markdown)
{
    LayerTable table;
    std::stringstream in(markdown);
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        // Only second-level headings match, so a "### " heading inside the section does not end
        // it.
        if (line.rfind("## ", 0) == 0) {
            if (inSection)
                break;
            inSection = trim(line.substr(3)) == "Layers";
            continue;
        }
        // Stops with the first table row still in `line`, which is then read as the header. If the
        // section holds no table, `line` has no cells and each of the four columns is reported
        // missing.
        if (inSection && !cells(line).empty())
            break;
    }
    if (!inSection) {
        table.problems.push_back("no \"## Layers\" section with a table");
        return table;
    }

    const std::vector<std::string> header = cells(line);
    // Header names must match exactly, though their order is free. A missing column is recorded
    // rather than ending the parse at once, so all the missing ones are reported together; the -1
    // is never used as an index because the parse returns right after the lookups.
    auto column = [&](const std::string& name) -> int {
        const auto it = std::find(header.begin(), header.end(), name);
        if (it == header.end()) {
            table.problems.push_back("the layer table has no \"" + name + "\" column");
            return -1;
        }
        return int(it - header.begin());
    };
    const int cName = column("layer"), cFolder = column("folder"), cTargets = column("CMake target(s)"),
              cUses = column("may use");
    if (!table.problems.empty())
        return table;

    // Runs parallel to table.layers: both grow once per accepted row, so usesText[i] belongs to
    // layers[i].
    std::vector<std::vector<std::string>> usesText;
    std::getline(in, line); // the |---| line
    while (std::getline(in, line)) {
        const auto row = cells(line);
        if (row.empty())
            break;
        // A row of another width is reported and skipped; equal width is what keeps the column
        // indexes below within the row.
        if (row.size() != header.size()) {
            table.problems.push_back("a row with " + std::to_string(row.size()) + " cells: " + line);
            continue;
        }
        Layer l;
        l.name = row[cName];
        for (auto f : quoted(row[cFolder])) {
            // Gives folders the trailing '/' that the prefix comparison in layerOf depends on.
            if (f.back() != '/')
                f += '/';
            l.folders.push_back(f);
        }
        l.targets = quoted(row[cTargets]);
        if (l.folders.empty())
            table.problems.push_back("layer " + l.name + " names no folder");
        table.layers.push_back(l);
        usesText.push_back(entries(row[cUses]));
    }

    for (std::size_t i = 0; i < table.layers.size(); ++i) {
        Layer& l = table.layers[i];
        for (const auto& e : usesText[i]) {
            if (e == "everything") {
                l.usesEverything = true;
                continue;
            }
            // Cuts at the first space or bracket: "ui (forms only)" gives "ui", and a bare "base"
            // stays whole. Entries naming no layer are dropped silently, as they stand for outside
            // libraries.
            const std::string first = e.substr(0, e.find_first_of(" ("));
            if (!table.find(first))
                continue;
            const bool formsOnly = e.find("(forms only)") != std::string::npos;
            (formsOnly ? l.formsUses : l.uses).push_back(first);
        }
    }
    return table;
}

// Both paths must lie in a layer even when the including layer uses everything, so those lookups
// come before that exemption.
std::optional<std::string> includeViolation(const LayerTable& table, const std::string& from,
                                            const std::string& to)
{
    const Layer* fromLayer = table.layerOf(from);
    if (!fromLayer)
        return from + " lies in no layer's folder";
    const Layer* toLayer = table.layerOf(to);
    if (!toLayer)
        return from + " includes " + to + ", which lies in no layer's folder";
    if (fromLayer->usesEverything)
        return std::nullopt;
    // Has to be tested apart from reachable(), which always contains the file's own layer and
    // would let a core file include the forms of that same layer.
    if (!isForms(from) && isForms(to))
        return from + " (core) includes " + to + " (forms)";
    if (!reachable(table, *fromLayer, isForms(from)).count(toLayer->name))
        return from + " (" + fromLayer->name + (isForms(from) ? " forms" : " core") + ") includes " + to +
               " (" + toLayer->name + ")";
    return std::nullopt;
}

namespace {

// Something must precede the suffix: "volda_ui_forms" is a forms target, "_forms" alone is not.
bool isFormsTarget(const std::string& target)
{
    const std::string suffix = "_forms";
    return target.size() > suffix.size() && target.compare(target.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

bool isWidgetLibrary(const std::string& name)
{
    static const std::regex widgets(R"(^Qt[0-9]*::(\w*Widgets|PrintSupport)(Private)?$)");
    // The same libraries named by their file or as -l.
    static const std::regex file(
        R"(^(.*/)?(-l:?)?(lib)?Qt[0-9]*(\w*Widgets|PrintSupport)(Private)?(\.(so|a)(\.[0-9.]*)?)?$)");
    // The file pattern also fits a bare word such as "Qt6Widgets", so a match counts only with a
    // "-l" prefix or a "/lib" in the name: "-lQt6Widgets" and "/usr/lib/libQt6Widgets.so.6" pass
    // this test.
    return std::regex_match(name, widgets) ||
           (std::regex_match(name, file) && (name.rfind("-l", 0) == 0 || name.find("/lib") != std::string::npos));
}

std::optional<std::string> linkViolation(const LayerTable& table, const std::string& target,
                                         const std::string& dependency)
{
    const Layer* fromLayer = table.layerOfTarget(target);
    if (!fromLayer)
        return target + " stands in no row of the layer table";
    if (fromLayer->usesEverything)
        return std::nullopt;
    const bool forms = isFormsTarget(target);
    const std::string kind = forms ? " forms" : " core";
    // Must come before the lookup of the dependency's layer: a Qt library normally has no row, and
    // the branch for unlisted names below would let it through.
    if (!forms && isWidgetLibrary(dependency))
        return target + " (" + fromLayer->name + kind + ") links " + dependency + ", a widget library";
    const Layer* toLayer = table.layerOfTarget(dependency);
    if (!toLayer) {
        // Qt's resource objects of the target itself; any other library of
        // ours must stand in the table, outside libraries are not judged.
        if (dependency.rfind("volda_", 0) != 0 || dependency.rfind(target + "_resources_", 0) == 0)
            return std::nullopt;
        return target + " links " + dependency + ", which no row of the layer table names";
    }
    if (!forms && isFormsTarget(dependency))
        return target + " (" + fromLayer->name + " core) links " + dependency + " (forms)";
    if (!reachable(table, *fromLayer, forms).count(toLayer->name))
        return target + " (" + fromLayer->name + kind + ") links " + dependency + " (" + toLayer->name + ")";
    return std::nullopt;
}

// Reads "a: b; c;;" as target "a" with "b" and "c"; empty items are dropped. Lines without ": " or
// with nothing before it are skipped.
LinkGraph parseLinkGraph(const std::string& text)
{
    LinkGraph out;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Searching for the colon together with the space keeps names with "::" whole: "Qt6::Gui:
        // x" splits after "Gui".
        const auto colon = line.find(": ");
        if (colon == std::string::npos || colon == 0)
            continue;
        std::vector<std::string> deps;
        std::stringstream rest(line.substr(colon + 2));
        std::string d;
        while (std::getline(rest, d, ';'))
            if (!trim(d).empty())
                deps.push_back(trim(d));
        out.emplace_back(trim(line.substr(0, colon)), deps);
    }
    return out;
}

namespace {

using Links = std::map<std::string, std::vector<std::string>>;

// Merges several lines of one target into a single list and sorts the targets by name, which gives
// the reports a stable order.
Links linkMap(const LinkGraph& graph)
{
    Links links;
    for (const auto& [target, deps] : graph) {
        auto& all = links[target];
        for (const auto& d : deps) {
            // CMake wraps the private dependencies of static libraries this way;
            // "$<LINK_ONLY:Qt6::Gui>" becomes "Qt6::Gui", so that it can be matched against the
            // table and the widget patterns.
            static const std::regex linkOnly(R"(^\$<LINK_ONLY:(.*)>$)");
            all.push_back(std::regex_replace(d, linkOnly, "$1"));
        }
    }
    return links;
}

// What `target` links, depth first through the helpers (targets outside
// the table with a line of their own, imported ones too), each reached
// once; `visit` gets the helpers in between and says whether to go on into
// the one it is given.
void walkLinks(const LayerTable& table, const Links& links, const std::string& target,
               const std::function<bool(const std::string&, const std::string&)>& visit)
{
    // Holding the start target from the outset keeps a cycle from reporting the target as its own
    // dependency.
    std::set<std::string> seen{target};
    std::function<void(const std::string&, const std::string&)> walk = [&](const std::string& from,
                                                                           const std::string& through) {
        const auto line = links.find(from);
        if (line == links.end())
            return;
        for (const auto& d : line->second) {
            if (!seen.insert(d).second)
                continue;
            // `visit` is called for table targets too, but the walk never goes on into them. If
            // app links tool, tool links gen and gen links ui, then ui is visited with through =
            // "tool, gen".
            if (visit(d, through) && !table.layerOfTarget(d))
                walk(d, through.empty() ? d : through + ", " + d);
        }
    };
    walk(target, {});
}

std::string throughText(const std::string& through)
{
    return through.empty() ? std::string() : " (through " + through + ")";
}

// The repository-relative form of an absolute folder, ending in '/', or
// nullopt when it lies outside the repository.
std::optional<std::string> insideRoot(const std::string& root, const std::string& folder)
{
    // With the slash added, root "/r" does not take in "/r2/src". "/r/src" gives "src/", and the
    // root itself gives an empty string, which still counts as inside. The comparison is purely
    // textual, and neither argument may be empty.
    const std::string r = root.back() == '/' ? root : root + '/';
    const std::string f = folder.back() == '/' ? folder : folder + '/';
    if (f.compare(0, r.size(), r) != 0)
        return std::nullopt;
    return f.substr(r.size());
}

} // namespace

std::vector<std::string> linkGraphViolations(const LayerTable& table, const LinkGraph& graph)
{
    const Links links = linkMap(graph);
    std::vector<std::string> out;
    for (const auto& [target, deps] : links) {
        if (!table.layerOfTarget(target))
            continue;
        // A link refused is not followed: what it brings is its own fault.
        walkLinks(table, links, target, [&](const std::string& d, const std::string& through) {
            if (const auto v = linkViolation(table, target, d)) {
                out.push_back(*v + throughText(through));
                return false;
            }
            return true;
        });
    }
    return out;
}

std::optional<std::string> includeFolderViolation(const LayerTable& table, const std::string& root,
                                                  const std::string& target, const std::string& folder)
{
    const Layer* fromLayer = table.layerOfTarget(target);
    const auto rel = insideRoot(root, folder);
    if (!fromLayer || !rel)
        return std::nullopt;
    const Layer* toLayer = table.layerOf(*rel);
    if (!toLayer || fromLayer->usesEverything)
        return std::nullopt;
    const bool forms = isFormsTarget(target);
    const std::string head = target + " (" + fromLayer->name + (forms ? " forms" : " core") + ") adds the include folder " +
                             *rel + " (" + toLayer->name;
    // The added slash lets a forms folder directly under the root match as well, since `rel` has
    // no leading '/'.
    if (!forms && ("/" + *rel).find("/forms/") != std::string::npos)
        return head + " forms)";
    if (!reachable(table, *fromLayer, forms).count(toLayer->name))
        return head + ")";
    return std::nullopt;
}

std::vector<std::string> includeFolderViolations(const LayerTable& table, const std::string& root,
                                                 const LinkGraph& graph, const LinkGraph& folders)
{
    const Links links = linkMap(graph);
    const Links added = linkMap(folders);
    std::vector<std::string> out;
    // Judges the folders listed for `of` as though `target` had added them itself; `through` only
    // serves the wording of the reason.
    auto judge = [&](const std::string& target, const std::string& of, const std::string& through) {
        const auto f = added.find(of);
        if (f == added.end())
            return;
        for (const auto& folder : f->second)
            if (const auto v = includeFolderViolation(table, root, target, folder))
                out.push_back(*v + throughText(through));
    };
    for (const auto& [target, dirs] : added) {
        if (!table.layerOfTarget(target))
            continue;
        judge(target, target, {});
        // The folders a helper hands on; a target of the table is judged
        // at its own line.
        walkLinks(table, links, target, [&](const std::string& d, const std::string& through) {
            // Does not follow a refused link, in step with linkGraphViolations, which reports that
            // link itself.
            if (linkViolation(table, target, d))
                return false;
            // The helper handing on the folder is added to the chain here, because `through` names
            // only those before it.
            if (!table.layerOfTarget(d))
                judge(target, d, through.empty() ? d : through + ", " + d);
            return true;
        });
    }
    return out;
}

IncludeScan scanIncludes(const LayerTable& table, const std::string& root, const std::string& folder,
                         const LinkGraph& graph, const LinkGraph& folders)
{
    namespace fs = std::filesystem;
    const Links links = linkMap(graph);
    const Links added = linkMap(folders);
    // The folders of the repository a file's compiler searches: those its
    // layer's targets of its kind add, and all they link hand on.
    std::map<std::pair<std::string, bool>, std::vector<fs::path>> searched;
    // Computes the list once per layer and kind. Returning a reference is sound because inserting
    // into a std::map leaves its existing elements in place.
    auto foldersFor = [&](const Layer& layer, bool forms) -> const std::vector<fs::path>& {
        const auto key = std::make_pair(layer.name, forms);
        const auto it = searched.find(key);
        if (it != searched.end())
            return it->second;
        std::vector<fs::path>& out = searched[key];
        std::set<std::string> seen;
        // Unlike walkLinks, this goes on through targets of the table too, since their folders are
        // also handed on. `seen` ends cycles and keeps a target reached twice from adding its
        // folders again.
        std::function<void(const std::string&)> collect = [&](const std::string& t) {
            if (!seen.insert(t).second)
                return;
            if (const auto f = added.find(t); f != added.end())
                for (const auto& d : f->second)
                    if (insideRoot(root, d))
                        out.emplace_back(d);
            if (const auto l = links.find(t); l != links.end())
                for (const auto& d : l->second)
                    collect(d);
        };
        for (const auto& t : layer.targets)
            if (isFormsTarget(t) == forms)
                collect(t);
        return out;
    };

    IncludeScan scan;
    // Accepts both quotes and angle brackets, since either form may name a file of the repository.
    static const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
    const fs::path top(root);
    // Throws a filesystem_error if the folder does not exist. The order of the entries is
    // unspecified, and so is the order of the violations.
    for (const auto& e : fs::recursive_directory_iterator(top / folder)) {
        const auto ext = e.path().extension();
        if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp"))
            continue;
        // generic_string() gives '/' on every platform, as the folders of the table are written.
        const std::string from = fs::relative(e.path(), top).generic_string();
        // The order decides which file wins when several folders hold the same name: the search
        // below stops at the first hit.
        std::vector<fs::path> bases{e.path().parent_path()};
        if (const Layer* l = table.layerOf(from)) {
            const auto& more = foldersFor(*l, isForms(from));
            bases.insert(bases.end(), more.begin(), more.end());
        }
        bases.push_back(top / "src");
        bases.push_back(top);
        std::ifstream in(e.path());
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (!std::regex_search(line, m, include))
                continue;
            // The file the compiler would take, or none of ours (Qt,
            // Firebird, the standard library).
            for (const auto& base : bases) {
                if (!fs::is_regular_file(base / m[1].str()))
                    continue;
                // Resolves ".." and symbolic links, so that "src/a/../b/x.h" is judged as
                // "src/b/x.h" and not by the prefix "src/a/".
                const fs::path to = fs::weakly_canonical(base / m[1].str());
                // Counts only includes that resolved to a file, so a count of zero tells a caller
                // that the scan judged nothing.
                ++scan.checked;
                if (const auto v = includeViolation(table, from, fs::relative(to, top).generic_string()))
                    scan.violations.push_back(*v);
                break;
            }
        }
    }
    return scan;
}

} // namespace volda::architecture
