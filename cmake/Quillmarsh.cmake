# SPDX-License-Identifier: GPL-3.0-or-later
# Shared helpers for the per-area libraries, test executables and benchmarks.

set(QM_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)

# qm_add_library(<target> SOURCES ... DEPS ...)
# One static library per area; sources are listed explicitly so a new file is a
# conscious change to the area. No precompiled headers: with debug information a
# Qt precompiled header is some 200 MB, and loading it into every translation
# unit made a clean build about eight times slower than parsing the headers.
function(qm_add_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${target} PRIVATE ${QM_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# qm_qml_bytecode_only(<target>)
# Compiles a QML module's files to bytecode only. The QML compiler's C++ output
# lists its temporaries in a different order on every run, so ccache could
# never reuse it, and each file took about a minute to compile; the bytecode is
# the same on every run and builds in a moment.
function(qm_qml_bytecode_only target)
  set_target_properties(${target} PROPERTIES QT_QMLCACHEGEN_ARGUMENTS --only-bytecode)
endfunction()

# qm_link_without_debug_info(<target>)
# Test programs, replayed fuzz targets and benchmarks link without their
# objects' debug information: copying it was the largest part of a build from
# the cache (the main window's tests made a 390 MB program, three quarters of
# it debug information), and linking without it takes a third of the time.
# Their symbols stay, so a crash still names its functions. To step through a
# test in a debugger, configure with -DQM_TEST_DEBUG_INFO=ON.
option(QM_TEST_DEBUG_INFO "Keep debug information in test programs" OFF)
function(qm_link_without_debug_info target)
  if(NOT QM_TEST_DEBUG_INFO)
    target_link_options(${target} PRIVATE -Wl,--strip-debug)
  endif()
endfunction()

# qm_compile_without_debug_info()
# Called at the top of the tests, fuzz and bench folders: their own sources
# compile without debug information too, since their programs drop it when
# they link. With it, those objects were 1.6 of the 2.7 GB a build from the
# cache wrote and the linker then read, for nothing.
function(qm_compile_without_debug_info)
  if(NOT QM_TEST_DEBUG_INFO)
    add_compile_options(-g0)
  endif()
endfunction()

# qm_qt_test: Qt's test library for the tests and benchmarks, without the
# compile definitions Qt6::Test brings along. Those name the target's absolute
# source and build folders (for QFINDTESTDATA, which no test uses), so every
# object that saw them differed between two clones and missed the build
# cache's direct mode, costing a full preprocessing run per test source.
add_library(qm_qt_test INTERFACE)
target_link_libraries(qm_qt_test INTERFACE $<LINK_ONLY:Qt6::Test> Qt6::Core)
target_include_directories(qm_qt_test SYSTEM INTERFACE $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(qm_qt_test INTERFACE QT_TESTLIB_LIB)

# qm_add_test(<target> SOURCES ... DEPS ... [GUI] [ENVIRONMENT NAME=value ...])
# One GoogleTest executable per area; every test case runs as its own CTest test
# in a fresh temporary home (see tests/support/TestMain.cpp). Paths reach the
# tests through the environment (QM_SOURCE_DIR and any ENVIRONMENT given here,
# read with tests/support/TestPaths.h), never through compile definitions, so
# the objects are the same in every clone and the build cache can reuse them.
function(qm_add_test target)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;DEPS;ENVIRONMENT" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${QM_WARNINGS})
  if(ARG_GUI)
    target_link_libraries(${target} PRIVATE qm_test_support_gui)
  else()
    target_link_libraries(${target} PRIVATE qm_test_support)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  qm_link_without_debug_info(${target})
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120)
  # The environment is set on the discovered tests by a file CTest reads after
  # the discovery's own: gtest_discover_tests would split a list-valued
  # ENVIRONMENT into separate properties.
  set(environment "QT_QPA_PLATFORM=offscreen" "QM_SOURCE_DIR=${PROJECT_SOURCE_DIR}" ${ARG_ENVIRONMENT})
  set(environment_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cmake)
  file(GENERATE OUTPUT ${environment_file}
    CONTENT "set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT \"${environment}\")\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_file})
endfunction()

# qm_add_benchmark(<target> SOURCES ... DEPS ...)
function(qm_add_benchmark target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${QM_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  qm_link_without_debug_info(${target})
  # A benchmark declares no QObject of its own; one that does turns this on.
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()

include(GoogleTest)

# qm_skip_moc_in_qt_generated_libraries()
# Called once every target exists. The resource and bytecode libraries that
# qt_add_qml_module makes compile generated sources only, which never declare a
# QObject; without moc they skip the code generation step every target would
# otherwise run (a scan of its sources, the compiler's predefined macros and an
# empty compilation), some forty of them in a build.
function(qm_skip_moc_in_qt_generated_libraries)
  qm_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    if(target MATCHES "_(resources_[0-9]+|qmlcache)$")
      set_target_properties(${target} PROPERTIES AUTOMOC OFF)
    endif()
  endforeach()
endfunction()

# qm_targets_below(<folder> <variable>): every target made in <folder> and below.
function(qm_targets_below folder variable)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    qm_targets_below(${subfolder} below)
    list(APPEND targets ${below})
  endforeach()
  set(${variable} ${targets} PARENT_SCOPE)
endfunction()
