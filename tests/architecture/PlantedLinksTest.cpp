// Links planted in a tiny project built on cmake/VoldaTargets.cmake: the
// configure step writes its link graph as for the project, and the check
// that holds the project's graph against its layer table finds each
// planted way up (an alias, Qt's versionless widgets, a helper target in
// between) and nothing where the links go down.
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

struct Planted {
    const char* layer;      // its core is volda_<layer>, which may use base
    const char* cmake;      // the lines that plant its links
    std::vector<std::string> violations;
};

const Planted kPlanted[] = {
    {"alias", "add_library(Volda::high ALIAS volda_high)\n"
              "target_link_libraries(volda_alias PUBLIC Volda::high)",
     {"volda_alias (alias core) links volda_high (high)"}},
    {"versionless", "target_link_libraries(volda_versionless PUBLIC Qt::Widgets)",
     {"volda_versionless (versionless core) links Qt::Widgets, a widget library"}},
    {"printing", "target_link_libraries(volda_printing PRIVATE Qt6::PrintSupport)",
     {"volda_printing (printing core) links Qt6::PrintSupport, a widget library"}},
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
    {"down", "add_library(Volda::base ALIAS volda_base)\n"
             "add_library(gui INTERFACE)\n"
             "target_link_libraries(gui INTERFACE Qt::Gui Volda::base)\n"
             "target_link_libraries(volda_down PUBLIC gui Volda::base)",
     {}},
};

void write(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(text.toUtf8());
}

} // namespace

TEST(PlantedLinks, EveryWayUpFailsTheLinkCheck)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString src = dir.filePath(QStringLiteral("src"));
    QString table = QStringLiteral("## Layers\n\n| layer | folder | CMake target(s) | may use |\n|---|---|---|---|\n"
                                   "| base | `base/` | `volda_base` | Qt Core |\n"
                                   "| high | `high/` | `volda_high`, `volda_high_forms` | base |\n");
    QString cmake = QStringLiteral("cmake_minimum_required(VERSION 3.25)\nproject(planted LANGUAGES CXX)\n"
                                   "find_package(Qt6 REQUIRED COMPONENTS Gui Widgets PrintSupport)\n"
                                   "include(\"%1/cmake/VoldaTargets.cmake\")\n"
                                   "volda_subsystem(base FOLDER base)\n"
                                   "volda_subsystem(high FOLDER high DEPS volda_base)\n")
                        .arg(QStringLiteral(VOLDA_SOURCE_DIR));
    for (const char* file : {"base/Base.cpp", "high/High.cpp", "high/forms/HighForm.cpp"})
        write(src + u'/' + QLatin1String(file), QString());
    for (const Planted& p : kPlanted) {
        const QString layer = QLatin1String(p.layer);
        write(src + u'/' + layer + u'/' + layer + QStringLiteral(".cpp"), QString());
        table += QStringLiteral("| %1 | `%1/` | `volda_%1` | base |\n").arg(layer);
        cmake += QStringLiteral("volda_subsystem(%1 FOLDER %1 DEPS volda_base)\n%2\n").arg(layer, QLatin1String(p.cmake));
    }
    write(src + QStringLiteral("/CMakeLists.txt"), cmake);

    QProcess configure;
    configure.setProcessChannelMode(QProcess::MergedChannels);
    configure.start(QStringLiteral(VOLDA_CMAKE_COMMAND),
                    {QStringLiteral("-S"), src, QStringLiteral("-B"), dir.filePath(QStringLiteral("build")),
                     QStringLiteral("-G"), QStringLiteral(VOLDA_CMAKE_GENERATOR),
                     QStringLiteral("-DCMAKE_MAKE_PROGRAM=" VOLDA_CMAKE_MAKE_PROGRAM),
                     QStringLiteral("-DCMAKE_CXX_COMPILER=" VOLDA_CXX_COMPILER),
                     QStringLiteral("-DQt6_DIR=" VOLDA_QT6_DIR)});
    ASSERT_TRUE(configure.waitForFinished(120000));
    ASSERT_EQ(configure.exitCode(), 0) << configure.readAll().toStdString();

    QFile graph(dir.filePath(QStringLiteral("build/volda-links.txt")));
    ASSERT_TRUE(graph.open(QIODevice::ReadOnly));
    const LayerTable t = parseLayerTable(table.toStdString());
    ASSERT_TRUE(t.problems.empty()) << t.problems.front();
    std::map<std::string, std::vector<std::string>> found;
    for (const std::string& v : linkGraphViolations(t, parseLinkGraph(graph.readAll().toStdString())))
        found[v.substr(0, v.find(' '))].push_back(v);

    for (const Planted& p : kPlanted)
        EXPECT_EQ(found["volda_" + std::string(p.layer)], p.violations) << p.layer;
    for (const char* clean : {"volda_base", "volda_high", "volda_high_forms"})
        EXPECT_TRUE(found[clean].empty()) << found[clean].front();
}
