// Links and include folders planted in a tiny project built on
// cmake/VoldaTargets.cmake: the configure step writes its link graph and
// include folders as for the project, and the checks that hold the
// project's against its layer table find each planted way up (an alias,
// Qt's versionless widgets or their file, a helper or imported target in between, an
// include folder of a layer above and the bare includes it lets through)
// and nothing where they go down.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "architecture/LayerTable.h"

using namespace volda::architecture;

namespace {

// Each entry becomes one subsystem of the planted project, with its own source file, table row and
// CMake lines.
struct Planted {
    const char* layer;      // its core is volda_<layer>, which may use base
    const char* cmake;      // the lines that plant its links
    // Compared whole, so text and order both matter: link violations first, then include folders,
    // then the includes found in sources. An empty list means that nothing may be found.
    std::vector<std::string> violations;
    const char* source = ""; // <layer>/<layer>.cpp
};

// All entries are configured in one project, so helper names such as `tool` or `outer` must differ
// between them. In `chain` the two helpers link each other, so the walk has to end despite the
// cycle and still name the path "outer, inner". `reach`, `flag` and `handed` expect two violations
// each, one for the folder and one for the include it lets through. The library file in `byfile`
// need not exist, as nothing is built.
const Planted kPlanted[] = {
    {"alias", "add_library(Volda::high ALIAS volda_high)\n"
              "target_link_libraries(volda_alias PUBLIC Volda::high)",
     {"volda_alias (alias core) links volda_high (high)"}},
    {"versionless", "target_link_libraries(volda_versionless PUBLIC Qt::Widgets)",
     {"volda_versionless (versionless core) links Qt::Widgets, a widget library"}},
    {"printing", "target_link_libraries(volda_printing PRIVATE Qt6::PrintSupport)",
     {"volda_printing (printing core) links Qt6::PrintSupport, a widget library"}},
    {"byfile", "target_link_libraries(volda_byfile PRIVATE /opt/elsewhere/libQt6Widgets.so.6)",
     {"volda_byfile (byfile core) links /opt/elsewhere/libQt6Widgets.so.6, a widget library"}},
    {"helper", "add_library(tool INTERFACE)\n"
               "target_link_libraries(tool INTERFACE volda_base volda_high)\n"
               "target_link_libraries(volda_helper PUBLIC tool)",
     {"volda_helper (helper core) links volda_high (high) (through tool)"}},
    {"chain", "add_library(outer STATIC chain/chain.cpp)\n"
              "add_library(inner INTERFACE)\n"
              "target_link_libraries(inner INTERFACE Qt6::Widgets outer)\n"
              "target_link_libraries(outer PRIVATE inner)\n"
              "target_link_libraries(volda_chain PUBLIC outer)",
     {"volda_chain (chain core) links Qt6::Widgets, a widget library (through outer, inner)"}},
    {"direct", "add_library(shim INTERFACE)\n"
               "set_property(TARGET shim PROPERTY INTERFACE_LINK_LIBRARIES_DIRECT volda_high_forms)\n"
               "target_link_libraries(volda_direct PUBLIC shim)",
     {"volda_direct (direct core) links volda_high_forms (forms) (through shim)"}},
    {"imported", "add_library(ext INTERFACE IMPORTED)\n"
                 "set_property(TARGET ext PROPERTY INTERFACE_LINK_LIBRARIES volda_high Qt6::Widgets)\n"
                 "target_link_libraries(volda_imported PRIVATE ext)",
     {"volda_imported (imported core) links volda_high (high) (through ext)",
      "volda_imported (imported core) links Qt6::Widgets, a widget library (through ext)"}},
    {"reach", "target_include_directories(volda_reach PRIVATE ${CMAKE_SOURCE_DIR}/high)",
     {"volda_reach (reach core) adds the include folder high/ (high)",
      "reach/reach.cpp (reach core) includes high/High.h (high)"},
     "#include \"High.h\"\n"},
    {"flag", "target_compile_options(volda_flag PRIVATE -iquote ${CMAKE_SOURCE_DIR}/high \"SHELL:-I ${CMAKE_SOURCE_DIR}/base\")",
     {"volda_flag (flag core) adds the include folder high/ (high)",
      "flag/flag.cpp (flag core) includes high/High.h (high)"},
     "#include \"High.h\"\n#include \"Base.h\"\n"},
    {"handed", "add_library(dirs INTERFACE IMPORTED)\n"
               "set_property(TARGET dirs PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_SOURCE_DIR}/high/forms)\n"
               "add_library(hdirs INTERFACE)\n"
               "target_link_libraries(hdirs INTERFACE dirs)\n"
               "target_link_libraries(volda_handed PUBLIC hdirs)",
     {"volda_handed (handed core) adds the include folder high/forms/ (high forms) (through hdirs, dirs)",
      "handed/handed.cpp (core) includes high/forms/HighForm.h (forms)"},
     "#include <HighForm.h>\n"},
    {"down", "add_library(Volda::base ALIAS volda_base)\n"
             "add_library(gui INTERFACE)\n"
             "target_link_libraries(gui INTERFACE Qt::Gui Volda::base)\n"
             "target_link_libraries(volda_down PUBLIC gui Volda::base)\n"
             "add_library(own INTERFACE IMPORTED)\n"
             "set_property(TARGET own PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_SOURCE_DIR}/base)\n"
             "target_link_libraries(volda_down PRIVATE own)\n"
             "target_include_directories(volda_down PRIVATE ${CMAKE_SOURCE_DIR}/down)",
     {},
     "#include \"Base.h\"\n#include \"Down.h\"\n"},
};

void write(const QString& path, const QString& text)
{
    // Makes the parent folders first, since opening a QFile for writing doesn't create them.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // An ASSERT leaves only this function, so the calling test records the failure but carries on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(text.toUtf8());
}

} // namespace

std::string readAll(const QString& path)
{
    QFile f(path);
    // On failure this records an error and returns an empty string, because ASSERT can't be used
    // in a function that returns a value.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll().toStdString();
}

// The layer a violation is about: volda_<layer> or a file under <layer>/.
std::string layerOfViolation(const std::string& v)
{
    // A violation starts with its target or file, up to the first blank. "volda_alias (alias core)
    // links ..." gives "alias", and "reach/reach.cpp (reach core) includes ..." gives "reach". A
    // forms target keeps its ending: `volda_high_forms` gives "high_forms".
    const std::string first = v.substr(0, v.find(' '));
    if (first.rfind("volda_", 0) == 0)
        return first.substr(6);
    return first.substr(0, first.find('/'));
}

TEST(PlantedLinks, EveryWayUpFailsTheLinkCheck)
{
    // Holds the planted sources and the build folder, and removes both when the test ends.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The layers lie directly under this folder, which is why the table's folders have no `src/`
    // in front and `scanIncludes` gets an empty subfolder below.
    const QString src = dir.filePath(QStringLiteral("src"));
    // `table` and `cmake` start with the layers `base` and `high`, and the loop below adds to both
    // for each entry. They must stay in step, as a subsystem without a row would itself be a
    // violation.
    QString table = QStringLiteral("## Layers\n\n| layer | folder | CMake target(s) | may use |\n|---|---|---|---|\n"
                                   "| base | `base/` | `volda_base` | Qt Core |\n"
                                   "| high | `high/` | `volda_high`, `volda_high_forms` | base |\n");
    // The Qt modules are found before the planted lines, which link their targets. `%1` becomes
    // the project's source folder, so the real `VoldaTargets.cmake` is put to the test.
    QString cmake = QStringLiteral("cmake_minimum_required(VERSION 3.25)\nproject(planted LANGUAGES CXX)\n"
                                   "find_package(Qt6 REQUIRED COMPONENTS Gui Widgets PrintSupport)\n"
                                   "include(\"%1/cmake/VoldaTargets.cmake\")\n"
                                   "volda_subsystem(base FOLDER base)\n"
                                   "volda_subsystem(high FOLDER high DEPS volda_base)\n")
                        .arg(QStringLiteral(VOLDA_SOURCE_DIR));
    // Empty files are enough, as the project is configured but never compiled. The headers must be
    // there so that the bare includes planted in sources can be found.
    for (const char* file : {"base/Base.cpp", "base/Base.h", "high/High.cpp", "high/High.h", "high/forms/HighForm.cpp",
                             "high/forms/HighForm.h", "down/Down.h"})
        write(src + u'/' + QLatin1String(file), QString());
    for (const Planted& p : kPlanted) {
        const QString layer = QLatin1String(p.layer);
        write(src + u'/' + layer + u'/' + layer + QStringLiteral(".cpp"), QLatin1String(p.source));
        // A single `arg` call replaces all three `%1` markers with the layer's name.
        table += QStringLiteral("| %1 | `%1/` | `volda_%1` | base |\n").arg(layer);
        // Each subsystem is declared before its planted lines, because those add links, folders or
        // options to the target it creates.
        cmake += QStringLiteral("volda_subsystem(%1 FOLDER %1 DEPS volda_base)\n%2\n").arg(layer, QLatin1String(p.cmake));
    }
    write(src + QStringLiteral("/CMakeLists.txt"), cmake);
    // Every subsystem hands on the folder src/ of the project, which an
    // imported target linking one must find.
    QDir().mkpath(src + QStringLiteral("/src"));

    QProcess configure;
    // Joins CMake's error output to the normal one, so that the message of a failed configure
    // below shows both.
    configure.setProcessChannelMode(QProcess::MergedChannels);
    // Generator, make program, compiler and Qt folder are passed in by the build, so that the
    // inner configure doesn't search for its own.
    configure.start(QStringLiteral(VOLDA_CMAKE_COMMAND),
                    {QStringLiteral("-S"), src, QStringLiteral("-B"), dir.filePath(QStringLiteral("build")),
                     QStringLiteral("-G"), QStringLiteral(VOLDA_CMAKE_GENERATOR),
                     QStringLiteral("-DCMAKE_MAKE_PROGRAM=" VOLDA_CMAKE_MAKE_PROGRAM),
                     QStringLiteral("-DCMAKE_CXX_COMPILER=" VOLDA_CXX_COMPILER),
                     QStringLiteral("-DQt6_DIR=" VOLDA_QT6_DIR)});
    // The limit is two minutes, in milliseconds. It also fails when CMake could not be started.
    ASSERT_TRUE(configure.waitForFinished(120000));
    ASSERT_EQ(configure.exitCode(), 0) << configure.readAll().toStdString();

    const LayerTable t = parseLayerTable(table.toStdString());
    ASSERT_TRUE(t.problems.empty()) << t.problems.front();
    // Both files are written by the configure step, so they can be read only after it has
    // succeeded.
    const LinkGraph graph = parseLinkGraph(readAll(dir.filePath(QStringLiteral("build/volda-links.txt"))));
    const LinkGraph folders = parseLinkGraph(readAll(dir.filePath(QStringLiteral("build/volda-includes.txt"))));
    // The order in which the three results are joined is the order `Planted::violations` expects.
    std::vector<std::string> all = linkGraphViolations(t, graph);
    for (const auto& more : {includeFolderViolations(t, src.toStdString(), graph, folders),
                             scanIncludes(t, src.toStdString(), "", graph, folders).violations})
        all.insert(all.end(), more.begin(), more.end());
    // Grouping keeps the order of violations within each layer.
    std::map<std::string, std::vector<std::string>> found;
    for (const std::string& v : all)
        found[layerOfViolation(v)].push_back(v);

    for (const Planted& p : kPlanted)
        EXPECT_EQ(found[p.layer], p.violations) << p.layer;
    // The layers that the planted links point at must not be blamed themselves. `high_forms` is
    // listed apart because its target name gives a key of its own.
    for (const char* clean : {"base", "high", "high_forms"})
        EXPECT_TRUE(found[clean].empty()) << found[clean].front();
}
