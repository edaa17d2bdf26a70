# Precompiled headers: most of a compile here is parsing Qt, GoogleTest and the standard library.
# Three headers are precompiled once and reused by every target of their kind: the logic
# libraries' (Qt Core, Sql and Gui; never Widgets, which logic must not see), the forms' (with
# Widgets) and the test programs' (with GoogleTest). Only outside headers go in, so a change to a
# header of ours never rebuilds them.
#
# A precompiled header is used only when every macro defined where it was made is defined the
# same way in the compile that uses it (GCC's -Winvalid-pch names the one that is not), so each
# is made with the definitions every target of its kind has, Qt's module macros of the modules
# all of them link; the other modules' headers come through their include folders alone.

set(MORVEX_PCH_LOGIC
    <algorithm> <array> <cmath> <functional> <limits> <map> <memory> <optional> <stdexcept>
    <string> <utility> <vector>
    <QByteArray> <QCoreApplication> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash>
    <QList> <QMap> <QObject> <QRegularExpression> <QSet> <QString> <QStringList> <QVariant>
    <QSqlDatabase> <QSqlError> <QSqlQuery> <QSqlRecord>
    <QImage>)
set(MORVEX_PCH_FORMS ${MORVEX_PCH_LOGIC}
    <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGridLayout> <QGroupBox>
    <QHBoxLayout> <QHeaderView> <QKeyEvent> <QLabel> <QLineEdit> <QListWidget> <QMainWindow>
    <QMenu> <QPainter> <QPlainTextEdit> <QPushButton> <QRadioButton> <QSpinBox> <QTabWidget>
    <QTableWidget> <QToolButton> <QTreeWidget> <QVBoxLayout> <QWidget>)
set(MORVEX_PCH_TESTS ${MORVEX_PCH_FORMS}
    <gtest/gtest.h> <QTemporaryDir> <QTimer>)

# morvex_pch_target(NAME name HEADERS headers... LINK targets... INCLUDE_FROM targets...)
# LINK: what every user of the header links (their definitions must all be in the users');
# INCLUDE_FROM: modules whose headers are in it but which not every user links.
function(morvex_pch_target)
    cmake_parse_arguments(P "" "NAME" "HEADERS;LINK;INCLUDE_FROM" ${ARGN})
    add_library(${P_NAME} OBJECT ${CMAKE_SOURCE_DIR}/cmake/precompiled.cpp)
    set_target_properties(${P_NAME} PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
    target_link_libraries(${P_NAME} PRIVATE ${P_LINK})
    foreach(module ${P_INCLUDE_FROM})
        target_include_directories(${P_NAME} SYSTEM PRIVATE
            $<TARGET_PROPERTY:${module},INTERFACE_INCLUDE_DIRECTORIES>)
    endforeach()
    target_precompile_headers(${P_NAME} PRIVATE ${P_HEADERS})
endfunction()

# Whether a target compiles with the usage requirements of LIB (directly or through the
# libraries it links).
function(_morvex_uses target lib out)
    set(seen "")
    set(todo ${target})
    set(found FALSE)
    while(todo)
        list(POP_FRONT todo t)
        if(t IN_LIST seen OR NOT TARGET ${t})
            continue()
        endif()
        list(APPEND seen ${t})
        if(t STREQUAL target)
            get_target_property(deps ${t} LINK_LIBRARIES)
        else()
            get_target_property(deps ${t} INTERFACE_LINK_LIBRARIES)
        endif()
        foreach(d ${deps})
            if(d STREQUAL lib)
                set(found TRUE)
            elseif(NOT d MATCHES "^\\$<")
                list(APPEND todo ${d})
            endif()
        endforeach()
    endwhile()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

function(_morvex_targets_below dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub ${subdirs})
        _morvex_targets_below(${sub} more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Gives every library and program of ours the precompiled header of its kind; called once all
# targets exist. The tests' helper programs without GoogleTest, Qt's generated resource targets
# and the fuzz targets keep none.
function(morvex_precompile_headers)
    _morvex_targets_below(${CMAKE_SOURCE_DIR} targets)
    foreach(t ${targets})
        get_target_property(type ${t} TYPE)
        get_target_property(dir ${t} SOURCE_DIR)
        if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" OR t MATCHES "^morvex_pch_"
           OR dir MATCHES "^${CMAKE_SOURCE_DIR}/tests/fuzz")
            continue()
        endif()
        _morvex_uses(${t} Qt6::Widgets widgets)
        _morvex_uses(${t} GTest::gtest gtest)
        if(dir MATCHES "^${CMAKE_SOURCE_DIR}/tests(/|$)")
            if(gtest AND widgets AND TARGET morvex_pch_tests)
                set(pch morvex_pch_tests)
            else()
                continue()
            endif()
        elseif(widgets)
            set(pch morvex_pch_forms)
        else()
            _morvex_uses(${t} Qt6::Core core)
            if(NOT core)
                continue()
            endif()
            set(pch morvex_pch_logic)
        endif()
        target_precompile_headers(${t} REUSE_FROM ${pch})
        # Qt's meta-object file of a target is mostly empty; loading the header would cost more.
        get_target_property(automoc ${t} AUTOMOC)
        if(automoc)
            get_target_property(bin ${t} BINARY_DIR)
            set_source_files_properties(${bin}/${t}_autogen/mocs_compilation.cpp
                TARGET_DIRECTORY ${t} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
    endforeach()
endfunction()
