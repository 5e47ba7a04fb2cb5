#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace volda::architecture {

// One row of the layer table of docs/ARCHITECTURE.md.
struct Layer {
    std::string name;
    std::vector<std::string> folders;     // repository-relative, ending in '/'
    std::vector<std::string> targets;
    std::vector<std::string> uses;        // layers its core and forms may use
    std::vector<std::string> formsUses;   // layers only its forms may use
    bool usesEverything = false;
};

// The table under "## Layers": a row per layer; columns found by their
// headers "layer", "folder", "CMake target(s)" and "may use". Folders and
// targets are the names in backticks. A "may use" entry is a layer when its
// first word names one (anything else is an outside library); "(forms
// only)" after it limits it to the forms library; "everything" allows all.
// What cannot be read is reported in `problems`.
struct LayerTable {
    std::vector<Layer> layers;
    std::vector<std::string> problems;

    // The layer whose folder holds the repository-relative path (the
    // deepest folder wins), or nullptr.
    const Layer* layerOf(const std::string& path) const;
    const Layer* find(const std::string& name) const;
    // The layer whose row names the CMake target, or nullptr.
    const Layer* layerOfTarget(const std::string& target) const;
};

LayerTable parseLayerTable(const std::string& markdown);

// Whether a file may include another (repository-relative paths): a file
// may include its own layer and what its layer uses, directly or through
// the layers it uses; a core file (outside forms/) only the core of those,
// reached without "forms only" steps. A file outside every layer, or a
// header outside every layer, is an error too. Returns the reason when the
// include goes against the table.
std::optional<std::string> includeViolation(const LayerTable& table, const std::string& from,
                                            const std::string& to);

// Whether a name is one of Qt's widget libraries, by any of its names:
// versioned or not (Qt6::Widgets, Qt::Widgets), their private parts, and
// the modules that bring widgets (PrintSupport, OpenGLWidgets, ...), by
// their files (.../libQt6Widgets.so.6) or -l names too.
bool isWidgetLibrary(const std::string& name);

// Whether a target of the table may link another directly: the same
// layers as an include (a `_forms` target as a forms file, any other as a
// core), a core never links a `_forms` target nor a widget library; the
// layer that uses everything links anything. A volda_* name no row gives is
// an error; other outside libraries are not judged. Returns the reason.
std::optional<std::string> linkViolation(const LayerTable& table, const std::string& target,
                                         const std::string& dependency);

// "target: a;b;c" lines, as the configure step writes the link graph.
using LinkGraph = std::vector<std::pair<std::string, std::vector<std::string>>>;
LinkGraph parseLinkGraph(const std::string& text);

// Every link of the graph that goes against the table. A target of the
// table is judged by what it links and by all that a target outside the
// table (one with a line of its own: a helper of the build) links in turn,
// as if it linked that itself; the reason then names the helpers in
// between ("(through tool)"). An imported target is such a helper, judged
// by its interface links. A link refused is not followed further. The
// targets of the table are judged each at its own line.
std::vector<std::string> linkGraphViolations(const LayerTable& table, const LinkGraph& graph);

// Whether a target of the table may add an include folder (absolute): one
// inside a layer's folder under `root` must be of a layer the target may
// link, and a core's never a forms/ folder; folders outside every layer
// (src/ itself, Qt, Firebird) are not judged here, what is included through
// them is (scanIncludes). Returns the reason.
std::optional<std::string> includeFolderViolation(const LayerTable& table, const std::string& root,
                                                  const std::string& target, const std::string& folder);

// Every include folder against the table: those each target of the table
// adds and those the helpers it links hand on ("(through tool)"). `folders`
// has the link graph's form, "target: folder;folder".
std::vector<std::string> includeFolderViolations(const LayerTable& table, const std::string& root,
                                                 const LinkGraph& graph, const LinkGraph& folders);

// Every #include of the .h/.cpp files under `folder` of the repository at
// `root` that names a file of the repository, looked up as the compiler
// would: beside the file, then in the folders inside `root` that the
// targets of its layer and kind (core or forms) add or are handed, then
// from src/ and `root`; each held against the table (includeViolation).
struct IncludeScan {
    std::vector<std::string> violations;
    int checked = 0;
};
IncludeScan scanIncludes(const LayerTable& table, const std::string& root, const std::string& folder,
                         const LinkGraph& graph, const LinkGraph& folders);

} // namespace volda::architecture
