# Precompiled headers: the Qt (and, for the tests, GoogleTest) headers most sources of a kind include,
# compiled once per kind of target and reused by every target of that kind. A precompiled header is
# valid only under the flags it was made with (-fPIC for libraries, -fPIE for executables, the same
# sanitizers and Qt module macros), so each kind has a small host target of its own that links what the
# others link and builds nothing else.

set(PALVEK_PCH_QT_HEADERS
    <QString> <QStringList> <QByteArray> <QList> <QVector> <QHash> <QPointer> <QTimer> <QUrl> <QDateTime>
    <QDir> <QFile> <QFileInfo> <QCoreApplication>
    <QColor> <QIcon> <QImage> <QPixmap> <QPainter> <QKeyEvent> <QMouseEvent> <QCloseEvent> <QGuiApplication>
    <QScreen> <QFontMetrics>
    <QWidget> <QApplication> <QAction> <QMenu> <QLabel> <QPushButton> <QToolButton> <QCheckBox> <QComboBox>
    <QLineEdit> <QHBoxLayout> <QVBoxLayout> <QStandardItemModel>)
set(PALVEK_PCH_TEST_HEADERS ${PALVEK_PCH_QT_HEADERS} <QTest> <QSignalSpy> <QTemporaryDir> <gtest/gtest.h>
    <functional> <memory> <vector>)

function(palvek_pch_headers target)
    foreach(h ${ARGN})
        list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:${h}>")
    endforeach()
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# palvek_use_pch(<target> UI|TEST): the target reuses its kind's precompiled header. The first call of a
# kind makes the host.
function(palvek_use_pch target kind)
    if(NOT PALVEK_PCH)
        return()
    endif()
    if(kind STREQUAL "UI")
        set(host palvek_pch_ui)
        if(NOT TARGET ${host})
            file(WRITE ${CMAKE_BINARY_DIR}/pch/ui.cpp "// Host of the user interface libraries' precompiled header.\n")
            add_library(${host} STATIC ${CMAKE_BINARY_DIR}/pch/ui.cpp)
            target_link_libraries(${host} PRIVATE Qt5::Widgets Qt5::Network)
            target_compile_definitions(${host} PRIVATE _REENTRANT)
            palvek_pch_headers(${host} ${PALVEK_PCH_QT_HEADERS})
        endif()
    else()
        set(host palvek_pch_test)
        if(NOT TARGET ${host})
            file(WRITE ${CMAKE_BINARY_DIR}/pch/test.cpp "// Host of the test programs' precompiled header.\nint main() { return 0; }\n")
            add_executable(${host} ${CMAKE_BINARY_DIR}/pch/test.cpp)
            target_link_libraries(${host} PRIVATE Qt5::Widgets Qt5::Network Qt5::Test GTest::gtest GTest::gmock)
            target_compile_definitions(${host} PRIVATE _REENTRANT)
            palvek_pch_headers(${host} ${PALVEK_PCH_TEST_HEADERS})
        endif()
    endif()
    target_precompile_headers(${target} REUSE_FROM ${host})
    # glibc's headers test _REENTRANT, which the media libraries' pkg-config flags define for their users;
    # defined for every user of a precompiled header (a no-op in glibc), one header fits them all.
    target_compile_definitions(${target} PRIVATE _REENTRANT)
endfunction()

# ccache caches a source compiled with a precompiled header only when told that the header's macros and
# time stamps may be ignored (the header's own contents are still hashed).
if(PALVEK_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache" AND NOT CMAKE_CXX_COMPILER_LAUNCHER MATCHES "SLOPPINESS")
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros
        ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()
