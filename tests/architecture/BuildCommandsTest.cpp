// The layer check on what the compiler and linker are told: the compile
// commands (each source's real folder, each include folder, each #include
// looked up through them) and each target's link line in build.ninja. A
// tiny project plants each way a CMake spelling could compile a lower
// layer's file with a higher layer's header, or link a higher layer's
// code, unseen by the checks on the CMake properties; it is configured only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "architecture/BuildCommands.h"

namespace fs = std::filesystem;
using namespace volda::architecture;

namespace {

// A file that cannot be opened gives an empty string. parseCompileCommands turns that into an
// error, so a missing compile_commands.json fails the test instead of passing with no commands.
std::string fileText(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(BuildCommands, SplitsACommandAsTheShellDoes)
{
    // Each pair covers one part of the splitting: runs of blanks, escaped quotes outside quoting,
    // blanks and quotes kept inside either kind of quote, and '' as an empty last word.
    const struct {
        const char* command;
        std::vector<std::string> words;
    } cases[] = {
        {"c++  -I/a -isystem /b", {"c++", "-I/a", "-isystem", "/b"}},
        {R"(c++ -DV=\"1.0\" -c x.cpp)", {"c++", "-DV=\"1.0\"", "-c", "x.cpp"}},
        {R"(c++ "-I/a b" '-I/c "d"' -I/e\ f)", {"c++", "-I/a b", "-I/c \"d\"", "-I/e f"}},
        {R"(c++ "-DX=\"y\"" '')", {"c++", "-DX=\"y\"", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitCommand(c.command), c.words) << c.command;
}

TEST(BuildCommands, ReadsTheLinkStepsOfBuildNinja)
{
    // One text holds the cases the reader must tell apart: a continued line, an escaped blank,
    // dependencies after '|', a variable that is not collected, a phony step with no link comment,
    // and a quoted word with a blank.
    const auto steps = parseNinjaLinks("# Link build statements for STATIC_LIBRARY target x_a\n"
                                       "build libx_a.a: CXX_STATIC_LIBRARY_LINKER__x_a_Debug a.o $\n"
                                       "    b$ c.o | dep || order\n"
                                       "  TARGET_FILE = libx_a.a\n"
                                       "  LINK_FLAGS = -Wl,x\n"
                                       "build other: phony a.o\n"
                                       "# Link build statements for EXECUTABLE target x_b\n"
                                       "build x_b: CXX_EXECUTABLE_LINKER__x_b_Debug m.o\n"
                                       "  LINK_LIBRARIES = libx_a.a  \"-lfoo bar\"\n");
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].target, "x_a");
    EXPECT_EQ(steps[0].output, "libx_a.a");
    // a.o comes from the first line and b c.o from the continued one; dep and order are cut off at
    // the '|'. TARGET_FILE is passed over, and LINK_FLAGS comes last because variables are read
    // after the explicit inputs.
    EXPECT_EQ(steps[0].inputs, (std::vector<std::string>{"a.o", "b c.o", "-Wl,x"}));
    // The phony step in between finds no link comment waiting, so it makes no entry.
    EXPECT_EQ(steps[1].target, "x_b");
    // The double quotes pass through the Ninja step unchanged; splitCommand removes them and keeps
    // the blank inside.
    EXPECT_EQ(steps[1].inputs, (std::vector<std::string>{"m.o", "libx_a.a", "-lfoo bar"}));
}

// One way around the table. The layer's name is also its folder, its source file and part of its
// target's name, and plantedCase puts it into a regular expression, so it must be unique and a
// plain word. The violations are compared whole and in order; an empty list means the case must
// pass.
struct Planted {
    const char* layer;  // its core is volda_<layer>, which may use base
    const char* cmake;  // the lines that plant the way around
    const char* source; // <layer>/<layer>.cpp
    std::vector<std::string> violations;
};

// Reasons are listed as they are found: compile check, link check, then compiles not exported, and
// within a compile the include folder before the includes. In the first case sneak compiles
// object/object.cpp with high/ as an include folder. The file lies in object/, which may use only
// base, so both the folder and High.h are refused, whatever target compiles it. @SRC@ and @BUILD@
// stand for the two temporary folders and are put in before the comparison.
const Planted kPlanted[] = {
    {"object", "add_library(sneak OBJECT object/object.cpp)\n"
               "target_include_directories(sneak PRIVATE high)",
     "#include \"High.h\"\n",
     {"object/object.cpp (object core) is compiled with the include folder high/ (high core)",
      "object/object.cpp (object core) includes high/High.h (high core)"}},
    {"objects", "add_library(parts OBJECT objects/objects.cpp)\n"
                "target_include_directories(parts PRIVATE high)\n"
                "add_library(upper OBJECT high/High.cpp)\n"
                "target_sources(volda_objects PRIVATE $<TARGET_OBJECTS:parts> $<TARGET_OBJECTS:upper>)",
     "#include \"High.h\"\n",
     {"objects/objects.cpp (objects core) is compiled with the include folder high/ (high core)",
      "objects/objects.cpp (objects core) includes high/High.h (high core)",
      "volda_objects (objects core) links CMakeFiles/upper.dir/high/High.cpp.o, compiled from high/High.cpp (high "
      "core)"}},
    {"bypath", "target_sources(volda_high PRIVATE ${CMAKE_SOURCE_DIR}/bypath/bypath.cpp)\n"
               "target_include_directories(volda_high PRIVATE high)",
     "#include \"Base.h\"\n#include_next \"High.h\"\n",
     {"bypath/bypath.cpp (bypath core) is compiled with the include folder high/ (high core)",
      "bypath/bypath.cpp (bypath core) includes high/High.h (high core)",
      "volda_high (high core) links CMakeFiles/volda_high.dir/bypath/bypath.cpp.o, compiled from bypath/bypath.cpp "
      "(bypath core)"}},
    {"genex", "get_filename_component(up ${CMAKE_SOURCE_DIR} DIRECTORY)\n"
              "target_include_directories(volda_genex PRIVATE \"$<1:${up}>/src/high/forms\")",
     "#include <HighForm.h>\n",
     {"genex/genex.cpp (genex core) is compiled with the include folder high/forms/ (high forms)",
      "genex/genex.cpp (genex core) includes high/forms/HighForm.h (high forms)"}},
    // A header of the layer reaches the higher one through the folder.
    {"symlink", "file(CREATE_LINK ${CMAKE_SOURCE_DIR}/high ${CMAKE_BINARY_DIR}/elsewhere SYMBOLIC)\n"
                "target_include_directories(volda_symlink PRIVATE ${CMAKE_BINARY_DIR}/elsewhere)",
     "#include \"Symlink.h\"\n",
     {"symlink/symlink.cpp (symlink core) is compiled with the include folder high/ (high core)",
      "symlink/Symlink.h (symlink core) includes high/High.h (high core) (compiling symlink/symlink.cpp)"}},
    // A compile kept out of compile_commands.json.
    {"unexported", "add_library(quiet OBJECT unexported/unexported.cpp)\n"
                   "target_include_directories(quiet PRIVATE high)\n"
                   "set_property(TARGET quiet PROPERTY EXPORT_COMPILE_COMMANDS OFF)",
     "#include \"High.h\"\n",
     {"@SRC@/unexported/unexported.cpp is compiled into CMakeFiles/quiet.dir/unexported/unexported.cpp.o by a "
      "command compile_commands.json does not hold"}},
    // Options the compiler reads from a file.
    {"rspfile", "file(WRITE ${CMAKE_BINARY_DIR}/flags.rsp \"-iquote ${CMAKE_SOURCE_DIR}/high\")\n"
                "target_compile_options(volda_rspfile PRIVATE @${CMAKE_BINARY_DIR}/flags.rsp)",
     "#include \"High.h\"\n",
     {"rspfile/rspfile.cpp (rspfile core) is compiled with the include folder high/ (high core)",
      "rspfile/rspfile.cpp (rspfile core) includes high/High.h (high core)"}},
    // Sources and headers of no layer, written into the build folder.
    {"generated", "file(WRITE ${CMAKE_BINARY_DIR}/made/Made.h [=[#include \"high/forms/HighForm.h\"]=])\n"
                  "file(WRITE ${CMAKE_BINARY_DIR}/made/made.cpp [=[#include \"Made.h\"]=])\n"
                  "target_sources(volda_generated PRIVATE ${CMAKE_BINARY_DIR}/made/made.cpp)",
     "",
     {"@BUILD@/made/Made.h (generated core) includes high/forms/HighForm.h (high forms) (compiling "
      "@BUILD@/made/made.cpp into volda_generated)"}},
    // A widget library by its file: CMake hands it to the linker as -l.
    {"linkline", "add_library(volda_linkline SHARED linkline/linkline.cpp)\n"
                 "target_link_libraries(volda_linkline PRIVATE volda_base /opt/elsewhere/libQt6Widgets.so)",
     "",
     {"volda_linkline (linkline core) links -lQt6Widgets, a widget library"}},
    // Down the table, through folders of its own and of a layer it uses.
    {"down", "target_include_directories(volda_down PRIVATE base down/inner)\n"
             "target_sources(volda_down PRIVATE $<TARGET_OBJECTS:lower>)\n"
             "add_library(lower OBJECT base/Base.cpp)",
     "#include \"Base.h\"\n#include \"base/Base.h\"\n#include <Inner.h>\n#include <vector>\n",
     {}},
};

// Creates the parent folders first, so callers need not care about order. An ASSERT leaves only
// the function it stands in, so after a failed open the failure is recorded but the calling test
// goes on.
void write(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(text.toUtf8());
}

// The planted case a violation is about: the first whose target or one of
// whose files it names ("" for none).
std::string plantedCase(const std::string& v)
{
    for (const Planted& p : kPlanted) {
        // The group in front and the '/' or \b behind make the name match whole: object claims
        // neither objects/objects.cpp nor volda_objects. Without that the first match in list
        // order would go to the wrong case.
        const std::regex names("(^|[ (/])(" + std::string(p.layer) + "/|volda_" + p.layer + "\\b)");
        if (std::regex_search(v, names))
            return p.layer;
    }
    return {};
}

TEST(PlantedBuild, EveryWayAroundFailsOnWhatTheToolsAreTold)
{
    // Removes the folder and all that was written into it when the test ends.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString src = dir.filePath(QStringLiteral("src"));
    const QString build = dir.filePath(QStringLiteral("build"));
    // high may use base, and the planted layers added below may use base as well but not high, so
    // whatever they take from high/ breaks the table.
    QString table = QStringLiteral("## Layers\n\n| layer | folder | CMake target(s) | may use |\n|---|---|---|---|\n"
                                   "| base | `base/` | `volda_base` | Qt Core |\n"
                                   "| high | `high/` | `volda_high`, `volda_high_forms` | base |\n");
    // include_directories puts the project's root on the include path, which is how an include
    // such as "high/High.h" is found. Qt6::Widgets is only an empty imported target here.
    QString cmake = QStringLiteral("cmake_minimum_required(VERSION 3.25)\nproject(planted LANGUAGES CXX)\n"
                                   "include(\"%1/cmake/VoldaTargets.cmake\")\n"
                                   "include_directories(${CMAKE_SOURCE_DIR})\n"
                                   "add_library(Qt6::Widgets INTERFACE IMPORTED)\n"
                                   "volda_subsystem(base FOLDER base)\n"
                                   "volda_subsystem(high FOLDER high DEPS volda_base)\n")
                        .arg(QStringLiteral(VOLDA_SOURCE_DIR));
    write(src + QStringLiteral("/base/Base.h"), QString());
    write(src + QStringLiteral("/base/Base.cpp"), QStringLiteral("#include \"Base.h\"\n"));
    write(src + QStringLiteral("/high/High.h"), QStringLiteral("#include \"Base.h\"\n"));
    write(src + QStringLiteral("/high/High.cpp"), QStringLiteral("#include \"high/High.h\"\n"));
    write(src + QStringLiteral("/high/forms/HighForm.h"), QStringLiteral("#include \"../High.h\"\n"));
    write(src + QStringLiteral("/high/forms/HighForm.cpp"), QStringLiteral("#include \"HighForm.h\"\n"));
    // Gives symlink.cpp a header of its own layer to go through, so the expected reason has to
    // name both that header and the compile.
    write(src + QStringLiteral("/symlink/Symlink.h"), QStringLiteral("#include \"High.h\"\n"));
    write(src + QStringLiteral("/down/inner/Inner.h"), QStringLiteral("#include \"base/Base.h\"\n"));
    // Each case adds its source, its table row and its CMake lines. The planted lines follow
    // volda_subsystem because many of them change the layer's target, which must exist by then.
    for (const Planted& p : kPlanted) {
        const QString layer = QLatin1String(p.layer);
        write(src + u'/' + layer + u'/' + layer + QStringLiteral(".cpp"), QLatin1String(p.source));
        table += QStringLiteral("| %1 | `%1/` | `volda_%1` | base |\n").arg(layer);
        // This case adds volda_linkline itself as a shared library, and CMake refuses a second
        // target of the same name.
        if (layer != QLatin1String("linkline"))
            cmake += QStringLiteral("volda_subsystem(%1 FOLDER %1 DEPS volda_base)\n").arg(layer);
        cmake += QLatin1String(p.cmake) + u'\n';
    }
    write(src + QStringLiteral("/CMakeLists.txt"), cmake);

    // Configuring is enough: the checks read the generated text, so no object has to exist. What
    // the planted lines write with file(WRITE) is there by then, so Made.h can be read.
    QProcess configure;
    // Brings CMake's error output into what readAll returns when the exit code is checked.
    configure.setProcessChannelMode(QProcess::MergedChannels);
    configure.start(QStringLiteral(VOLDA_CMAKE_COMMAND),
                    {QStringLiteral("-S"), src, QStringLiteral("-B"), build, QStringLiteral("-G"),
                     QStringLiteral(VOLDA_CMAKE_GENERATOR), QStringLiteral("-DCMAKE_MAKE_PROGRAM=" VOLDA_CMAKE_MAKE_PROGRAM),
                     QStringLiteral("-DCMAKE_CXX_COMPILER=" VOLDA_CXX_COMPILER)});
    // Two minutes, in milliseconds.
    ASSERT_TRUE(configure.waitForFinished(120000));
    ASSERT_EQ(configure.exitCode(), 0) << configure.readAll().toStdString();

    const LayerTable t = parseLayerTable(table.toStdString());
    // A faulty table would make the later results meaningless, so the test ends here. The message
    // is evaluated only on failure, so front() is not called on an empty list.
    ASSERT_TRUE(t.problems.empty()) << t.problems.front();
    std::string error;
    const auto commands = parseCompileCommands(fileText(build.toStdString() + "/compile_commands.json"), &error);
    ASSERT_TRUE(error.empty()) << error;
    const BuildCheck compiles = checkCompileCommands(t, src.toStdString(), build.toStdString(), commands);
    if (!QFile::exists(build + QStringLiteral("/build.ninja")))
        GTEST_SKIP() << "link lines are read from build.ninja: configure with -G Ninja";
    const std::string ninja = fileText(build.toStdString() + "/build.ninja");
    // Not const, because the compiles missing from the export are appended to the same list.
    BuildCheck links = checkLinkSteps(t, src.toStdString(), build.toStdString(), parseNinjaLinks(ninja), commands);
    for (const auto& v : compilesNotExported(build.toStdString(), parseNinjaCompiles(ninja), commands))
        links.violations.push_back(v);
    std::map<std::string, std::vector<std::string>> found;
    // The cast gives both pointers one type, which a braced list in a range-for needs.
    for (const BuildCheck* check : {&compiles, static_cast<const BuildCheck*>(&links)})
        for (std::string v : check->violations) {
            // The build folder is searched for by its real path, since a reason shows files
            // outside the repository by real path, while a Ninja step's source keeps the spelling
            // CMake was given. src and build are siblings, so neither path is the start of the
            // other, and the inner loop ends because the inserted name does not contain the path.
            for (const auto& [path, name] : {std::pair(fs::canonical(build.toStdString()).generic_string(), "@BUILD@"),
                                            std::pair(src.toStdString(), "@SRC@")})
                for (std::size_t at; (at = v.find(path)) != std::string::npos;)
                    v.replace(at, path.size(), name);
            found[plantedCase(v)].push_back(v);
        }

    // For a case without reasons operator[] supplies an empty list, which is what down expects. A
    // missing, extra or reordered reason fails its case.
    for (const Planted& p : kPlanted)
        EXPECT_EQ(found[p.layer], p.violations) << p.layer;
    // Reasons that name no planted case gather under the empty name, for example one about base or
    // high alone, and there must be none.
    EXPECT_TRUE(found[""].empty()) << found[""].front();
    // The clean ones were looked at: base's own includes, the archive of
    // volda_down and the link line of volda_linkline.
    EXPECT_GE(compiles.includes, 12);
    // Floors like this one catch a check that finds nothing wrong because it looked at too little.
    EXPECT_GE(links.links, 10);
}

// The project as this build compiles and links it.
TEST(ProjectLayers, EveryCompileAndLinkFollowsTheTable)
{
    // Nothing is configured here; the build folder must already hold what the generator wrote.
    const fs::path root = VOLDA_SOURCE_DIR, build = VOLDA_BINARY_DIR;
    // The rules come from the architecture document itself, so editing a row there changes what
    // this test enforces.
    const LayerTable t = parseLayerTable(fileText(root / "docs/ARCHITECTURE.md"));
    ASSERT_TRUE(t.problems.empty()) << t.problems.front();
    std::string error;
    const auto commands = parseCompileCommands(fileText(build / "compile_commands.json"), &error);
    ASSERT_TRUE(error.empty()) << error << " (" << (build / "compile_commands.json") << ")";

    // ADD_FAILURE does not end the test, so one run lists every reason found.
    const BuildCheck compiles = checkCompileCommands(t, root.string(), build.string(), commands);
    for (const std::string& v : compiles.violations)
        ADD_FAILURE() << v;
    // Counts compiles, not files, so a source built into two targets counts twice. A wrong root or
    // table would match few sources and so report few violations, which this floor turns into a
    // failure.
    EXPECT_GT(compiles.sources, 300) << "too few compiles of src/ to be this project's";
    EXPECT_GT(compiles.includes, 2500);

    // The compile reasons have been reported by now, so skipping leaves out only the part that
    // needs build.ninja.
    if (!fs::exists(build / "build.ninja"))
        GTEST_SKIP() << "link lines are read from build.ninja: configure with -G Ninja";
    const std::string ninja = fileText(build / "build.ninja");
    // The commands are needed here too, to trace an object on a link line back to its source.
    const BuildCheck links = checkLinkSteps(t, root.string(), build.string(), parseNinjaLinks(ninja), commands);
    for (const std::string& v : links.violations)
        ADD_FAILURE() << v;
    // A compile missing from compile_commands.json was not seen by checkCompileCommands above, so
    // its absence is a failure in itself.
    const auto compiled = parseNinjaCompiles(ninja);
    for (const std::string& v : compilesNotExported(build.string(), compiled, commands))
        ADD_FAILURE() << v;
    // Counts the compile steps in build.ninja for targets in or out of the table, unlike the count
    // of sources above.
    EXPECT_GT(compiled.size(), 300u) << "too few compiles in build.ninja to be this project's";
    EXPECT_GT(links.links, 300) << "too few link-line inputs to be this project's";
}

} // namespace
