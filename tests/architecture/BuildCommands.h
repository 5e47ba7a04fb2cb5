#pragma once

#include <string>
#include <vector>

#include "architecture/LayerTable.h"

namespace volda::architecture {

// What the build tells the compiler and the linker, read from the files the
// generator writes (compile_commands.json, build.ninja), so that no way of
// spelling a source, an include folder or a link in CMake escapes the layer
// table: only what the tools are handed counts.

// A command line split as a POSIX shell does (quotes, backslashes); nothing
// is expanded.
std::vector<std::string> splitCommand(const std::string& command);

// One entry of compile_commands.json: the command split into arguments
// ("arguments" as given, or "command" split).
struct CompileCommand {
    std::string directory;
    std::string file;
    std::vector<std::string> arguments;
};

// The entries, or none with `error` set when the text is not such a list.
std::vector<CompileCommand> parseCompileCommands(const std::string& json, std::string* error);

struct BuildCheck {
    std::vector<std::string> violations;
    int sources = 0;  // compiles of a layer's source judged
    int includes = 0; // includes of a layer's file found and judged
    int links = 0;    // link-line inputs of a layer's target judged
};

// Every compile of a source that lies (its real path, links followed) in a
// layer's folder of the repository at `root`: each include folder of its
// command (-I, -iquote, -isystem, -idirafter; real path) that lies in a
// layer must be of a layer the source's may use, never a forms/ folder for
// a core source; each #include of the source, and of the repository's
// headers it reaches, looked up as the compiler does (beside the file for
// "", then -iquote, -I, -isystem, -idirafter in order; -include files too),
// must be of a layer the including file may use. A source of no layer
// (generated, outside the repository) is judged as a file of the target of
// the table it is compiled into (its object's CMakeFiles/<target>.dir), a
// file of no layer in the repository or `buildDir` as part of what
// includes it; files outside both (Qt, the standard library) are not read.
BuildCheck checkCompileCommands(const LayerTable& table, const std::string& root, const std::string& buildDir,
                                const std::vector<CompileCommand>& commands);

// One link step of build.ninja: the target CMake names it for, its output,
// and every word of it that can name an input (the explicit inputs, the
// link libraries, flags and paths, the pre-link and post-build commands).
struct LinkStep {
    std::string target;
    std::string output;
    std::vector<std::string> inputs;
};

std::vector<LinkStep> parseNinjaLinks(const std::string& ninja);

// One compile step of build.ninja: the object and the source.
struct CompileStep {
    std::string output;
    std::string source;
};

std::vector<CompileStep> parseNinjaCompiles(const std::string& ninja);

// The compiles the build runs that compile_commands.json leaves out (a
// target's EXPORT_COMPILE_COMMANDS turned off): the checks above could not
// see what they are told. Objects relative to `buildDir`.
std::vector<std::string> compilesNotExported(const std::string& buildDir, const std::vector<CompileStep>& steps,
                                             const std::vector<CompileCommand>& commands);

// The link step of every target of the table, as the build runs it (paths
// relative to `buildDir`): an object file counts as the source it is
// compiled from (`commands`' -o), which must be of a layer the target may
// use (a core target never takes a forms/ source); a library file or -l
// name made by a link step counts as that step's target (linkViolation);
// Qt's widget libraries by file or -l name are refused to a core; a project
// library or object file no step or compile of the build makes is refused.
BuildCheck checkLinkSteps(const LayerTable& table, const std::string& root, const std::string& buildDir,
                          const std::vector<LinkStep>& steps, const std::vector<CompileCommand>& commands);

} // namespace volda::architecture
