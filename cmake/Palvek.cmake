# Shared build helpers: one library per folder, one test executable per library folder.

function(palvek_apply_sanitizers)
    if(PALVEK_SANITIZE)
        set(flags -fsanitize=${PALVEK_SANITIZE} -fno-omit-frame-pointer)
        if(PALVEK_SANITIZE MATCHES "undefined")
            list(APPEND flags -fno-sanitize-recover=undefined -fno-sanitize=vptr)
        endif()
        add_compile_options(${flags})
        add_link_options(-fsanitize=${PALVEK_SANITIZE})
    endif()
endfunction()

# GCC builds the product; the fuzz targets build with clang, whose default warnings catch faults GCC's
# -Wall -Wextra let pass. These are GCC's warnings for the same faults, so the ordinary build stops them:
# a function that hides a virtual function of its base (-Woverloaded-virtual), an override without
# `override` (-Wsuggest-override, which also covers clang's check that a class marks all or none), a type
# declared as a struct in one place and a class in another (-Wmismatched-tags) and a constant of a file
# that nothing uses (-Wunused-const-variable=1). GCC has no warning for a lambda that captures a
# structured binding (C++17 forbids it, clang refuses it), nor for an unused private field or capture.
function(palvek_clang_warnings_in_gcc)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Woverloaded-virtual> $<$<COMPILE_LANGUAGE:CXX>:-Wsuggest-override>
            $<$<COMPILE_LANGUAGE:CXX>:-Wmismatched-tags> -Wunused-const-variable=1)
    endif()
endfunction()

# Product and test code build with warnings as errors (GCC, the product's compiler; clang's fuzz builds differ).
function(palvek_warnings_are_errors target)
    if(PALVEK_WERROR AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# palvek_add_library(NAME <target> [DIR <folder>] [LIBS <deps>...])
# Sources are every .cpp/.c/.qrc file of the folder (not recursive, so sub-folders can be libraries
# of their own). Headers are included as "folder/file.h" from the source root.
function(palvek_add_library)
    cmake_parse_arguments(ARG "" "NAME;DIR" "LIBS" ${ARGN})
    if(NOT ARG_DIR)
        set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    file(GLOB srcs CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.c ${ARG_DIR}/*.qrc ${ARG_DIR}/*.h)
    list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
    set(has_code FALSE)
    foreach(s ${srcs})
        if(s MATCHES "\\.(cpp|c)$")
            set(has_code TRUE)
        endif()
    endforeach()
    if(has_code)
        add_library(${ARG_NAME} STATIC ${srcs})
        palvek_warnings_are_errors(${ARG_NAME})
        target_include_directories(${ARG_NAME} PUBLIC ${CMAKE_SOURCE_DIR})
        target_link_libraries(${ARG_NAME} PUBLIC ${ARG_LIBS})
    else()
        add_library(${ARG_NAME} INTERFACE ${srcs})
        target_include_directories(${ARG_NAME} INTERFACE ${CMAKE_SOURCE_DIR})
        target_link_libraries(${ARG_NAME} INTERFACE ${ARG_LIBS})
    endif()
endfunction()

# palvek_add_test(NAME <exe> [GUI] [X11] SOURCES <files...> LIBS <libs...> [PER_TEST <suites...>])
# Every test gets its own temporary HOME (made by the shared test main), runs with the offscreen
# Qt platform unless X11 is given (then the executable runs under xvfb-run). ctest runs a process per test
# suite; the suites named in PER_TEST keep a process per test.
function(palvek_add_test)
    cmake_parse_arguments(ARG "GUI;X11" "NAME" "SOURCES;LIBS;PER_TEST" ${ARGN})
    if(ARG_GUI OR ARG_X11)
        set(main_lib palvek_test_main_gui)
    else()
        set(main_lib palvek_test_main_core)
    endif()
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    palvek_warnings_are_errors(${ARG_NAME})
    # Tables of cases leave their trailing fields at the defaults on purpose.
    target_compile_options(${ARG_NAME} PRIVATE -Wno-missing-field-initializers)
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} ${main_lib} GTest::gtest GTest::gmock Qt5::Test)
    target_compile_definitions(${ARG_NAME} PRIVATE PALVEK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    palvek_use_pch(${ARG_NAME} TEST)
    set(env "QT_QPA_PLATFORM=offscreen" "PALVEK_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
    # The tests are listed when ctest starts (the executable may be newer than the build system's files).
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_include.cmake")
    set(tests_file "${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_suites.cmake")
    file(GENERATE OUTPUT "${include_file}" CONTENT
"if(EXISTS [==[$<TARGET_FILE:${ARG_NAME}>]==])
  if(NOT EXISTS [==[${tests_file}]==] OR
     NOT [==[${tests_file}]==] IS_NEWER_THAN [==[$<TARGET_FILE:${ARG_NAME}>]==] OR
     NOT [==[${tests_file}]==] IS_NEWER_THAN \${CMAKE_CURRENT_LIST_FILE} OR
     NOT [==[${tests_file}]==] IS_NEWER_THAN [==[${PROJECT_SOURCE_DIR}/cmake/PalvekTestSuites.cmake]==])
    include([==[${PROJECT_SOURCE_DIR}/cmake/PalvekTestSuites.cmake]==])
    palvek_suite_tests_impl(EXE [==[$<TARGET_FILE:${ARG_NAME}>]==] OUT [==[${tests_file}]==]
      WORKDIR [==[${CMAKE_CURRENT_BINARY_DIR}]==] PER_TEST [==[${ARG_PER_TEST}]==] ENV [==[${env}]==])
  endif()
  include([==[${tests_file}]==])
else()
  add_test(${ARG_NAME}_NOT_BUILT ${ARG_NAME}_NOT_BUILT)
endif()
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# palvek_add_test_folder(<folder under tests/> LIBS <libs...> [GUI] [X11] [EXCLUDE <sub-folder>])
# One executable per library folder: every *_test.cpp under tests/<folder>/ (recursively), but for the
# sub-folder EXCLUDE names, which has an executable of its own.
function(palvek_add_test_folder folder)
    cmake_parse_arguments(ARG "GUI;X11" "EXCLUDE" "LIBS;EXTRA;PER_TEST" ${ARGN})
    file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    if(ARG_EXCLUDE)
        list(FILTER tests EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${folder}/${ARG_EXCLUDE}/")
    endif()
    if(NOT tests)
        return()
    endif()
    string(REPLACE "/" "_" exe "${folder}_tests")
    set(flags "")
    if(ARG_GUI)
        list(APPEND flags GUI)
    endif()
    if(ARG_X11)
        list(APPEND flags X11)
    endif()
    palvek_add_test(NAME ${exe} ${flags} SOURCES ${tests} ${ARG_EXTRA} LIBS ${ARG_LIBS} PER_TEST ${ARG_PER_TEST})
endfunction()
