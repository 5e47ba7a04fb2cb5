# Precompiled headers: the Qt, standard and test headers nearly every source
# includes are parsed once per group of targets instead of once per source,
# which is most of a clean build's time on a small machine.
#
# volda_precompile(<target> CORE|FORMS|TESTS)
#   The first target of a group builds the group's header; the others reuse
#   it (REUSE_FROM), so they must be compiled alike: all are -fPIC (Qt asks
#   it of every target) and differ only in definitions those headers do not
#   read. GCC drops a precompiled header built otherwise and -Winvalid-pch
#   (which CMake adds) says so. Cores never see a Qt Widgets header, forms
#   never the test headers. VOLDA_PCH=OFF builds without them (to check that
#   each source includes what it uses).
option(VOLDA_PCH "Precompiled headers for Qt, the standard library and the test support" ON)

set(VOLDA_PCH_CORE
  <algorithm> <functional> <map> <memory> <optional> <stdexcept> <utility> <vector>
  <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QMap> <QObject>
  <QRegularExpression> <QSet> <QString> <QStringList> <QTextStream> <QVariant>)
set(VOLDA_PCH_FORMS ${VOLDA_PCH_CORE}
  <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGridLayout> <QGroupBox> <QHBoxLayout>
  <QHeaderView> <QKeyEvent> <QLabel> <QLineEdit> <QPainter> <QPixmap> <QPlainTextEdit> <QPointer>
  <QPushButton> <QStyle> <QTabWidget> <QTableView> <QToolButton> <QTreeWidget> <QVBoxLayout>
  <QWidget>)
set(VOLDA_PCH_TESTS ${VOLDA_PCH_FORMS}
  <gtest/gtest.h> <QElapsedTimer> <QProcess> <QProcessEnvironment> <QTemporaryDir> <QTest> <QTimer>
  ${CMAKE_SOURCE_DIR}/tests/support/FixtureDatabase.h
  ${CMAKE_SOURCE_DIR}/tests/support/RecordingMessageDialogs.h)

function(volda_precompile target group)
  if(NOT VOLDA_PCH)
    return()
  endif()
  get_property(owner GLOBAL PROPERTY VOLDA_PCH_OWNER_${group})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    set_property(GLOBAL PROPERTY VOLDA_PCH_OWNER_${group} ${target})
    target_precompile_headers(${target} PRIVATE ${VOLDA_PCH_${group}})
  endif()
endfunction()
