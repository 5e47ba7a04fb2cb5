#pragma once

#include <optional>
#include <string>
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

} // namespace volda::architecture
