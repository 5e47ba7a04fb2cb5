// The layer table of docs/ARCHITECTURE.md is the rule for #include in src/:
// a file includes its own layer and the layers below it that its row (and
// theirs) may use, cores never include forms. The table is read from the
// document, so a layer added there is checked from then on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "architecture/LayerTable.h"

namespace fs = std::filesystem;
using namespace volda::architecture;

namespace {

// Six rows with a case each: `kit` has a core and a forms target, `mid` may use `kit` from its
// forms only, `top` has two folders, `deep` lies inside one of them with a narrower row, and `app`
// may use everything. The tests below take their expected answers from these rows, so a changed
// row changes several of them. The table under `Next` must not be read as layers.
const char* kSmallTable = R"(# Doc

## Layers

| layer | folder | CMake target(s) | may use |
|---|---|---|---|
| base | `src/base/` | `x_base` | Qt Core |
| kit | `src/kit/` | `x_kit`, `x_kit_forms` | base |
| mid | `src/mid/` | `x_mid` | base, kit (forms only) |
| top | `src/top/a/`, `src/top/b/` | `x_top` | mid (some of its parts, listed) |
| deep | `src/top/a/deep/` | `x_deep` | base |
| app | `app/` | `x_app` | everything |

## Next
| not | a | layer | table |
)";

TEST(LayerTable, ReadsTheRowsOfTheLayersSection)
{
    const LayerTable t = parseLayerTable(kSmallTable);
    ASSERT_TRUE(t.problems.empty()) << t.problems.front();
    // The rows keep their order: 0 base, 1 kit, 2 mid, 3 top, 4 deep, 5 app. An ASSERT, because
    // the lines below index up to 5. Reading on into the next section would give more than six.
    ASSERT_EQ(t.layers.size(), 6u);
    EXPECT_EQ(t.layers[3].folders, (std::vector<std::string>{"src/top/a/", "src/top/b/"}));
    EXPECT_EQ(t.layers[1].targets, (std::vector<std::string>{"x_kit", "x_kit_forms"}));
    // The note "(forms only)" decides where a name goes: `kit` must land in `formsUses` and be
    // absent from `uses`, or a core of `mid` could reach it.
    EXPECT_EQ(t.layers[2].uses, (std::vector<std::string>{"base"}));
    EXPECT_EQ(t.layers[2].formsUses, (std::vector<std::string>{"kit"}));
    // Another note in brackets is dropped, and the comma inside it must not split the cell into
    // further names.
    EXPECT_EQ(t.layers[3].uses, (std::vector<std::string>{"mid"}));
    EXPECT_TRUE(t.layers[5].usesEverything);
}

// One question to the table: may `from` (a file or target) reach `to`?
struct Case {
    const char* name;
    const char* from;
    const char* to;
    // True expects the judge to return no violation, false expects it to return one.
    bool allowed;
};

// The judge returns the text of a violation, or nullopt where the table allows the step. The
// include, link and include-folder tests share this loop and differ only in the function they
// wrap.
template <class Judge>
void expectCases(std::initializer_list<Case> cases, Judge judge)
{
    for (const auto& c : cases) {
        const std::optional<std::string> v = judge(c.from, c.to);
        // EXPECT lets the remaining cases run after a failure. The violation's text is added only
        // when there is one, since a case that was wrongly allowed has none to show.
        EXPECT_EQ(!v.has_value(), c.allowed) << c.name << (v ? ": " + *v : std::string());
    }
}

// Permission passes down through rows: `top` uses `mid` and `mid` uses `base`, so `top` reaches
// `base`. A forms-only use passes on too, but just to forms: `src/top/a/forms/F.cpp` reaches `kit`
// through `mid`, while `src/top/a/A.cpp` does not. Where folders nest, the deepest one decides, so
// `src/top/a/deep/D.cpp` is judged by the row of `deep` and gets no use of `mid` from `top`.
TEST(LayerTable, TellsWhichIncludesGoAgainstTheTable)
{
    const LayerTable t = parseLayerTable(kSmallTable);
    expectCases({
        {"own layer", "src/mid/A.cpp", "src/mid/B.h", true},
        {"a layer it uses", "src/mid/A.cpp", "src/base/B.h", true},
        {"through a layer it uses", "src/top/a/A.cpp", "src/base/B.h", true},
        {"second folder of a layer", "src/top/b/A.cpp", "src/top/a/B.h", true},
        {"up a layer", "src/base/A.cpp", "src/mid/B.h", false},
        {"sideways", "src/kit/A.cpp", "src/mid/B.h", false},
        {"core into forms of its own layer", "src/kit/A.cpp", "src/kit/forms/F.h", false},
        {"forms into core", "src/kit/forms/F.cpp", "src/kit/A.h", true},
        {"forms-only use from forms", "src/mid/forms/F.cpp", "src/kit/forms/K.h", true},
        {"forms-only use from a core", "src/mid/A.cpp", "src/kit/K.h", false},
        {"forms-only use passed on to forms above", "src/top/a/forms/F.cpp", "src/kit/K.h", true},
        {"forms-only use passed on to a core above", "src/top/a/A.cpp", "src/kit/K.h", false},
        {"the deeper folder is its own layer", "src/top/a/deep/D.cpp", "src/mid/M.h", false},
        {"the layer around a deeper one uses it not", "src/top/a/A.cpp", "src/top/a/deep/D.h", false},
        {"into the composition root", "src/top/a/A.cpp", "app/Composicao.h", false},
        {"the composition root uses everything", "app/main.cpp", "src/kit/forms/F.h", true},
        {"a file in no layer", "src/other/A.cpp", "src/base/B.h", false},
        {"a header in no layer", "src/base/A.cpp", "src/other/B.h", false},
    }, [&](const char* from, const char* to) { return includeViolation(t, from, to); });
}

// Here the core and forms of a layer are told apart by target, not by path. A dependency that no
// row names passes as an outside library, as `Qt6::Core` does, unless it is a widget library
// linked by a core or has the prefix `volda_`. A linking target without a row is itself a
// violation. Widget libraries have to be recognised as `Qt6::` or `Qt::` targets, as library files
// and as `-l` flags.
TEST(LayerTable, TellsWhichLinksGoAgainstTheTable)
{
    const LayerTable t = parseLayerTable(kSmallTable);
    expectCases({
        {"a layer it uses", "x_mid", "x_base", true},
        {"through a layer it uses", "x_top", "x_base", true},
        {"an outside library", "x_base", "Qt6::Core", true},
        {"up a layer", "x_base", "x_mid", false},
        {"sideways", "x_kit", "x_mid", false},
        {"back down and up again: a cycle", "x_deep", "x_top", false},
        {"forms into their core", "x_kit_forms", "x_kit", true},
        {"core into forms of its own layer", "x_kit", "x_kit_forms", false},
        {"forms-only use from a core", "x_mid", "x_kit", false},
        {"forms-only use from a core, forms target", "x_mid", "x_kit_forms", false},
        {"a widget library from a core", "x_kit", "Qt6::Widgets", false},
        {"a widget library from forms", "x_kit_forms", "Qt6::Widgets", true},
        {"widgets by their versionless name", "x_kit", "Qt::Widgets", false},
        {"widgets' private part", "x_kit", "Qt::WidgetsPrivate", false},
        {"print support, which brings widgets", "x_kit", "Qt6::PrintSupport", false},
        {"another widget module", "x_kit", "Qt6::OpenGLWidgets", false},
        {"Qt Gui by its versionless name", "x_kit", "Qt::Gui", true},
        {"widgets by their file", "x_kit", "/usr/lib/x86_64-linux-gnu/libQt6Widgets.so.6.4.2", false},
        {"print support by -l", "x_kit", "-lQt6PrintSupport", false},
        {"Qt Gui by its file", "x_kit", "/usr/lib/x86_64-linux-gnu/libQt6Gui.so.6", true},
        {"a volda target no row names", "x_base", "volda_nosuch", false},
        {"a target no row names", "x_other", "x_base", false},
        {"the composition root links everything", "x_app", "x_kit_forms", true},
    }, [&](const char* target, const char* dependency) { return linkViolation(t, target, dependency); });
}

// The root passed in is `/r`. A folder that lies in no layer is allowed, be it above them all or
// outside the repository. `/rx/src/mid` begins with the same characters as `/r` but is not below
// it, so the root has to match as a whole path component.
TEST(LayerTable, TellsWhichIncludeFoldersGoAgainstTheTable)
{
    const LayerTable t = parseLayerTable(kSmallTable);
    expectCases({
        {"its own layer", "x_mid", "/r/src/mid", true},
        {"below its own layer's folder", "x_mid", "/r/src/mid/run/", true},
        {"a layer it uses", "x_top", "/r/src/base", true},
        {"up a layer", "x_base", "/r/src/mid", false},
        {"sideways", "x_kit", "/r/src/mid/run", false},
        {"a forms folder from a core", "x_kit", "/r/src/kit/forms", false},
        {"a forms folder from forms", "x_kit_forms", "/r/src/kit/forms", true},
        {"forms-only use from a core", "x_mid", "/r/src/kit", false},
        {"above every layer", "x_base", "/r/src", true},
        {"outside the repository", "x_base", "/usr/include", true},
        {"a sibling of the repository", "x_base", "/rx/src/mid", true},
        {"the composition root", "x_app", "/r/src/kit/forms", true},
    }, [&](const char* target, const char* folder) { return includeFolderViolation(t, "/r", target, folder); });
}

TEST(LayerTable, ReadsTheLinkGraph)
{
    // One target a line: its name, a colon, then its items split at semicolons. "noise" has no
    // colon and is skipped. In the last line only the first colon separates, so the generator
    // expression stays one item with its own colon inside.
    const auto g = parseLinkGraph("a: Qt6::Core;b\nempty: \nnoise\nc: $<LINK_ONLY:d>;e\n");
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(g[0].first, "a");
    EXPECT_EQ(g[0].second, (std::vector<std::string>{"Qt6::Core", "b"}));
    // A target without links still gets an entry. The project's link test relies on this when it
    // asks whether each target of the table is in the graph.
    EXPECT_TRUE(g[1].second.empty());
    EXPECT_EQ(g[2].second, (std::vector<std::string>{"$<LINK_ONLY:d>", "e"}));
}

// A table that was misread in silence would have the project tests below judge by wrong rules, so
// the parser must report it. The three inputs are a document without the section, a table without
// the target column, and a row whose folder cell holds no path.
TEST(LayerTable, SaysWhatItCannotRead)
{
    EXPECT_FALSE(parseLayerTable("# Doc\n\nno table\n").problems.empty());
    EXPECT_FALSE(parseLayerTable("## Layers\n\n| layer | folder | may use |\n|---|---|---|\n| a | `a/` | b |\n")
                     .problems.empty());
    EXPECT_FALSE(parseLayerTable("## Layers\n\n| layer | folder | CMake target(s) | may use |\n|---|---|---|---|\n"
                                 "| a | none | `x` | |\n")
                     .problems.empty());
}

// ---- the project itself

std::string readFile(const fs::path& p)
{
    // A file that can't be opened gives an empty string, not an exception. `readGraph` depends on
    // that to report it.
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const fs::path kRoot = VOLDA_SOURCE_DIR;

LayerTable projectTable()
{
    return parseLayerTable(readFile(kRoot / "docs/ARCHITECTURE.md"));
}

std::string repoPath(const fs::path& p)
{
    // The result is relative to the root and has forward slashes on every platform, the form in
    // which the table writes its folders. `layerOf` and the searches for "/forms/" need that form.
    return fs::relative(p, kRoot).generic_string();
}

bool isSource(const fs::path& p)
{
    const auto e = p.extension();
    // Other extensions are passed over by the folder walks below, so a source file with a new
    // extension must be added here to be checked by them.
    return e == ".h" || e == ".cpp";
}

LinkGraph readGraph(const char* path)
{
    const std::string text = readFile(path);
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so can't
    // stand in a function that returns one. The test fails here and goes on with an empty graph.
    // Both the links file and the include-folders file are read this way, as they share one
    // format.
    EXPECT_FALSE(text.empty()) << path << " is missing or empty: configure again";
    return parseLinkGraph(text);
}

// Looked up as the compiler would for src/, through the include folders
// the targets add too (a bare "TdmPAD.h" through a folder of siapc is an
// include of siapc).
TEST(ProjectLayers, EveryIncludeOfSrcFollowsTheTable)
{
    const LayerTable t = projectTable();
    ASSERT_TRUE(t.problems.empty()) << t.problems.front();
    // The link graph goes in along with the include folders, because a target can also be handed
    // folders by what it links.
    const IncludeScan scan =
        scanIncludes(t, kRoot.string(), "src", readGraph(VOLDA_LINK_GRAPH), readGraph(VOLDA_INCLUDE_FOLDERS));
    // One failure for each violation, so that a single run lists them all.
    for (const std::string& v : scan.violations)
        ADD_FAILURE() << v;
    // A scan of the wrong folder would find no violations and pass, so a minimum count guards the
    // result.
    EXPECT_GT(scan.checked, 1000) << "the scan found too few project includes to be looking at src/";
}

// Every subsystem of src/CMakeLists.txt stands in the table with its folder
// and its targets, and every folder the table names exists.
TEST(ProjectLayers, TheTableNamesEveryFolderAndTarget)
{
    const LayerTable t = projectTable();
    ASSERT_TRUE(t.problems.empty()) << t.problems.front();

    // From the table to the disk first; the loops below go from `src/CMakeLists.txt` to the table,
    // back again, and last from the files to the table.
    for (const auto& l : t.layers)
        for (const auto& f : l.folders)
            EXPECT_TRUE(fs::is_directory(kRoot / f)) << l.name << " names " << f << ", which does not exist";

    // Collects the targets worked out from the CMake file, for the check in the other direction
    // further down.
    std::set<std::string> declared;
    const std::string cmake = readFile(kRoot / "src/CMakeLists.txt");
    // Group 1 is the subsystem's name and group 2 its folder, ending at a blank or the closing
    // bracket. `volda_subsystem(base FOLDER base)` gives "base" and "src/base/". FOLDER has to
    // follow the name directly for a call to be found.
    static const std::regex subsystem(R"(volda_subsystem\(\s*(\w+)\s+FOLDER\s+([^\s)]+))");
    for (auto it = std::sregex_iterator(cmake.begin(), cmake.end(), subsystem); it != std::sregex_iterator();
         ++it) {
        const std::string name = (*it)[1], folder = "src/" + (*it)[2].str() + "/";
        const Layer* l = t.layerOf(folder);
        // ASSERT, since `l` is dereferenced from here on.
        ASSERT_TRUE(l) << folder << " (volda_" << name << ") stands in no row of the layer table";
        // `layerOf` also finds a folder that merely lies inside a layer's folder. With the small
        // table, `src/top/b/x/` would be found in `top`, so the row must also list the folder
        // itself.
        EXPECT_NE(std::find(l->folders.begin(), l->folders.end(), folder), l->folders.end())
            << "layer " << l->name << " should name " << folder << " itself";
        // A forms target is expected only where a source file lies in a `forms` folder at some
        // depth; other files there don't count.
        bool hasForms = false;
        for (const auto& e : fs::recursive_directory_iterator(kRoot / folder))
            if (e.is_regular_file() && isSource(e.path()) && repoPath(e.path()).find("/forms/") != std::string::npos)
                hasForms = true;
        std::vector<std::string> targets{"volda_" + name};
        if (hasForms)
            targets.push_back("volda_" + name + "_forms");
        for (const auto& target : targets) {
            declared.insert(target);
            EXPECT_NE(std::find(l->targets.begin(), l->targets.end(), target), l->targets.end())
                << "layer " << l->name << " does not name its target " << target;
        }
    }
    // If the calls in the CMake file changed shape, the expression would match nothing and the
    // loop would check nothing; this makes that fail.
    EXPECT_GE(declared.size(), 10u);

    for (const auto& l : t.layers) {
        // `declared` comes from `src/CMakeLists.txt` alone, so a row outside `src/`, as `app/` is
        // in the small table, is left out. The row's first folder decides for all its targets.
        const bool underSrc = l.folders.front().rfind("src/", 0) == 0;
        for (const auto& target : l.targets)
            if (underSrc)
                EXPECT_TRUE(declared.count(target)) << "layer " << l.name << " names " << target
                                                    << ", which src/CMakeLists.txt does not build";
    }

    // Catches sources in a folder that neither the table nor a subsystem call mentions.
    for (const auto& e : fs::recursive_directory_iterator(kRoot / "src"))
        if (e.is_regular_file() && isSource(e.path()))
            EXPECT_TRUE(t.layerOf(repoPath(e.path()))) << repoPath(e.path()) << " lies in no layer's folder";
}

// The link graph the configure step wrote: every link of a target the
// table names, and all its helpers link in turn, goes where its row allows,
// no core links widgets, every include folder they add or are handed lies
// in a layer they may use (or in none), and every target of the table is
// built.
TEST(ProjectLayers, EveryLinkOfATargetFollowsTheTable)
{
    const LayerTable t = projectTable();
    ASSERT_TRUE(t.problems.empty()) << t.problems.front();
    const LinkGraph graph = readGraph(VOLDA_LINK_GRAPH);
    ASSERT_FALSE(graph.empty());

    for (const std::string& v : linkGraphViolations(t, graph))
        ADD_FAILURE() << v;
    for (const std::string& v : includeFolderViolations(t, kRoot.string(), graph, readGraph(VOLDA_INCLUDE_FOLDERS)))
        ADD_FAILURE() << v;

    std::set<std::string> seen;
    std::size_t links = 0;
    for (const auto& [target, deps] : graph) {
        // Helper targets are skipped here, so `links` counts just the direct links of the table's
        // targets. What the helpers link in turn is followed by the two violation checks above.
        if (!t.layerOfTarget(target))
            continue;
        seen.insert(target);
        links += deps.size();
    }
    for (const auto& l : t.layers)
        for (const auto& target : l.targets)
            EXPECT_TRUE(seen.count(target)) << "layer " << l.name << " names " << target
                                            << ", which the link graph does not hold";
    EXPECT_GT(links, 30u) << "the link graph holds too few links to be this project's";
}

// The names of Qt's widget headers, read from their folders, less those
// that Qt Core or Gui also has (Qt 6 left forwarding headers such as
// qaction.h behind in QtWidgets).
std::set<std::string> widgetHeaders()
{
    std::set<std::string> names;
    // The build passes the folders as one string, separated by '|'.
    std::stringstream dirs(VOLDA_WIDGET_HEADER_DIRS);
    std::string dir;
    while (std::getline(dirs, dir, '|')) {
        const fs::path folder(dir);
        // The folder's own name counts as a header too, since `#include <QtWidgets>` brings in the
        // whole module.
        names.insert(folder.filename().string());
        for (const auto& e : fs::directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            // Looks for the same name in the neighbouring QtGui and QtCore folders. `qaction.h` is
            // found in QtGui and left out, while `qlineedit.h` is in neither and stays.
            if (!fs::exists(folder.parent_path() / "QtGui" / name) && !fs::exists(folder.parent_path() / "QtCore" / name))
                names.insert(name);
        }
    }
    return names;
}

bool isWidgetHeader(const std::set<std::string>& names, const std::string& include)
{
    const auto slash = include.find('/');
    // With a slash the part before it decides alone, so `QtWidgets/QLabel` is a widget header and
    // `QtGui/QPainter` is not. A bare name is looked up in the set.
    if (slash != std::string::npos) {
        const std::string module = include.substr(0, slash);
        return module == "QtWidgets" || module == "QtPrintSupport" || module == "QtOpenGLWidgets";
    }
    return names.count(include) > 0;
}

TEST(ProjectLayers, NoCoreIncludesAWidgetHeader)
{
    const std::set<std::string> names = widgetHeaders();
    struct Case {
        const char* include;
        bool widget;
    };
    // Tries the set of names on known headers before the scan, as a set that was empty or too wide
    // would make the scan's result worthless.
    const Case cases[] = {
        {"QWidget", true},        {"QDialog", true},        {"qlineedit.h", true}, {"QtWidgets", true},
        {"QtWidgets/QLabel", true}, {"QPrinter", true},     {"QtPrintSupport/QPrinter", true},
        {"QString", false},       {"QAction", false},       {"QImage", false},     {"QtGui/QPainter", false},
        {"qaction.h", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isWidgetHeader(names, c.include), c.widget) << c.include;

    // The `#` must be the first thing on the line after blanks, so an include behind `//` is not
    // matched. Group 1 is the path between the quotes or angle brackets.
    static const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
    int cores = 0;
    for (const auto& e : fs::recursive_directory_iterator(kRoot / "src")) {
        // What is not under a `forms` folder counts as core, the same split the table checks use.
        if (!e.is_regular_file() || !isSource(e.path()) || repoPath(e.path()).find("/forms/") != std::string::npos)
            continue;
        ++cores;
        std::ifstream in(e.path());
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (std::regex_search(line, m, include) && isWidgetHeader(names, m[1]))
                ADD_FAILURE() << repoPath(e.path()) << " (core) includes the widget header <" << m[1] << ">";
        }
    }
    EXPECT_GT(cores, 500);
}

} // namespace
