# SPDX-License-Identifier: GPL-3.0-or-later
# Shared helpers for the per-area libraries, test executables and benchmarks.

set(QM_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)

# qm_add_library(<target> SOURCES ... DEPS ...)
# One static library per area; sources are listed explicitly so a new file is a
# conscious change to the area. No precompiled headers: with debug information a
# Qt precompiled header is some 200 MB, and loading it into every translation
# unit made a clean build about eight times slower than parsing the headers.
# The sources compile in batches instead (cmake/SourceBatches.cmake), which
# parse those headers once for several sources.
function(qm_add_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${target} PRIVATE ${QM_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  qm_compile_in_batches(${target} ${QM_LIBRARY_BATCH_SIZE})
endfunction()

# qm_qml_bytecode_only(<target>)
# Compiles a QML module's files to bytecode only. The QML compiler's C++ output
# lists its temporaries in a different order on every run, so ccache could
# never reuse it, and each file took about a minute to compile; the bytecode is
# the same on every run and builds in a moment.
function(qm_qml_bytecode_only target)
  set_target_properties(${target} PROPERTIES QT_QMLCACHEGEN_ARGUMENTS --only-bytecode)
endfunction()

# qm_link_test_program(<target>)
# Test programs, replayed fuzz targets and benchmarks link without their
# objects' debug information: copying it was the largest part of a build from
# the cache (the main window's tests made a 390 MB program, three quarters of
# it debug information), and linking without it takes a third of the time.
# Their symbols stay, so a crash still names its functions. To step through a
# test in a debugger, configure with -DQM_TEST_DEBUG_INFO=ON.
# They also link at the linker's lowest optimisation level, which skips
# merging equal constant strings: the programs came out no larger, and a test
# program linked in about 40% less time.
option(QM_TEST_DEBUG_INFO "Keep debug information in test programs" OFF)
function(qm_link_test_program target)
  target_link_options(${target} PRIVATE -Wl,-O0)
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

# qm_compile_tests_lightly()
# Called at the top of the tests and fuzz folders: their own sources compile
# unoptimised. A batch of test sources spends most of its time optimising the
# expansions of GoogleTest's and GoogleMock's macros, which run once per test:
# the same batches took about 164 CPU-seconds at -O2, 135 at -O1 and 114 at -O0. The
# suite's heavy computing happens in the libraries, which keep -O2 (and the
# sanitizer build runs the whole suite unoptimised). The benchmarks (bench/)
# keep -O2: they measure the code as users run it.
function(qm_compile_tests_lightly)
  if(NOT QM_SANITIZE)
    add_compile_options(-O0)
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

# Every test's time limit is multiplied by QM_TEST_TIMEOUT_FACTOR: the
# sanitizer build (scripts/sanitize) runs the same tests several times slower.
set(QM_TEST_TIMEOUT_FACTOR 1 CACHE STRING "Multiplies every test's time limit")

# The test programs, their fixtures and the test support libraries compile
# with one precompiled header, made once by qm_test_support (tests/support):
# GoogleTest, GoogleMock and the Qt Core and standard headers that nearly every
# test source includes, which each of their translation units parsed again:
# a batch of test sources took 19.0 CPU-seconds without it and 14.7 with it, a
# source alone 8.9 and 7.2, and making the header takes some 20 once.
# It names system headers only, in angle brackets, so its text is the same in
# every clone, and the build cache hands a fresh clone the same precompiled
# file and then the same objects (scripts/build gives ccache the sloppiness it
# needs for that). A target whose flags the header was not made with gets a
# warning (-Winvalid-pch) and parses the headers itself, as before.
option(QM_TEST_PRECOMPILED_HEADER "Compile the tests with one precompiled header" ON)
set(QM_TEST_PRECOMPILED_HEADERS
  <gtest/gtest.h> <gmock/gmock.h>
  <QByteArray> <QCoreApplication> <QCryptographicHash> <QDateTime> <QDir> <QElapsedTimer>
  <QFile> <QFileInfo> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QMap> <QObject>
  <QProcess> <QRegularExpression> <QSet> <QStandardPaths> <QString> <QStringList>
  <QTemporaryDir> <QThread> <QTimer> <QUrl> <QVariant>
  <algorithm> <atomic> <chrono> <condition_variable> <functional> <future> <map> <memory>
  <mutex> <optional> <string> <thread> <vector>)

# qm_use_test_precompiled_header(<target>): <target> compiles with it.
function(qm_use_test_precompiled_header target)
  if(QM_TEST_PRECOMPILED_HEADER)
    target_precompile_headers(${target} REUSE_FROM qm_test_support)
    qm_match_test_precompiled_header(${target})
  endif()
endfunction()

# qm_match_test_precompiled_header(<target>): what gcc checks before it takes
# the header. The macros it was made with, and those its headers asked about,
# must be the same: the warnings decide one (-Wpedantic leaves out
# __cpp_runtime_arrays), Qt Test's target another (QT_TESTLIB_LIB), and the
# -pthread of some libraries' flags defines _REENTRANT, which glibc reads only
# to raise the POSIX level below what g++ selects anyway. What the header
# includes must also be at hand where it cannot be used.
function(qm_match_test_precompiled_header target)
  target_compile_options(${target} PRIVATE ${QM_WARNINGS})
  target_compile_definitions(${target} PRIVATE _REENTRANT)
  target_link_libraries(${target} PRIVATE qm_qt_test Qt6::Core GTest::gtest GTest::gmock)
endfunction()

# Appends to the variable named `out` (the text of a file CTest reads after
# the discovery) the setting of `properties` on the discovered cases of
# `target` whose names match `pattern`.
function(qm_set_on_cases out target pattern properties)
  string(APPEND ${out}
    "foreach(test IN LISTS ${target}_TESTS)\n"
    "  if(test MATCHES \"${pattern}\")\n"
    "    set_tests_properties(\${test} PROPERTIES ${properties})\n"
    "  endif()\n"
    "endforeach()\n")
  set(${out} "${${out}}" PARENT_SCOPE)
endfunction()

# qm_add_test(<target> SOURCES ... DEPS ... [GUI] [ENVIRONMENT NAME=value ...]
#             [LABELS ...] [EXTENDED_CASES regex] [TIMEOUT seconds] [RESOURCE_LOCK name]
#             [RESOURCE_LOCK_CASES regex] [LONG_CASES regex LONG_TIMEOUT seconds])
# One GoogleTest executable per area; every test case runs as its own CTest test
# in a fresh temporary home (see tests/support/TestMain.cpp). Paths reach the
# tests through the environment (QM_SOURCE_DIR and any ENVIRONMENT given here,
# read with tests/support/TestPaths.h), never through compile definitions, so
# the objects are the same in every clone and the build cache can reuse them.
function(qm_add_test target)
  cmake_parse_arguments(ARG "GUI"
    "TIMEOUT;TEST_PREFIX;RESOURCE_LOCK;RESOURCE_LOCK_CASES;EXTENDED_CASES;LONG_CASES;LONG_TIMEOUT"
    "SOURCES;DEPS;ENVIRONMENT;LABELS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${QM_WARNINGS})
  if(ARG_GUI)
    target_link_libraries(${target} PRIVATE qm_test_support_gui)
  else()
    target_link_libraries(${target} PRIVATE qm_test_support)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  qm_link_test_program(${target})
  # A test source spent most of its time parsing GoogleTest, Qt and the
  # area's headers: the program's sources compile in batches.
  qm_compile_in_batches(${target} ${QM_TEST_BATCH_SIZE})
  qm_use_test_precompiled_header(${target})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * ${QM_TEST_TIMEOUT_FACTOR}")
  math(EXPR discovery_timeout "60 * ${QM_TEST_TIMEOUT_FACTOR}")
  # TEST_PREFIX names the tests of a second program built from the same
  # sources to run them on other data.
  gtest_discover_tests(${target}
    TEST_PREFIX "${ARG_TEST_PREFIX}"
    DISCOVERY_TIMEOUT ${discovery_timeout}
    PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  # The environment is set on the discovered tests by a file CTest reads after
  # the discovery's own: gtest_discover_tests would split a list-valued
  # ENVIRONMENT into separate properties.
  set(environment "QT_QPA_PLATFORM=offscreen" "QM_SOURCE_DIR=${PROJECT_SOURCE_DIR}" ${ARG_ENVIRONMENT})
  set(environment_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cmake)
  file(GENERATE OUTPUT ${environment_file}
    CONTENT "set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT \"${environment}\")\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_file})
  # Labels the same way, after discovery: `real-models` marks the tests that
  # download published models, which scripts/test runs as a stage of their own
  # (its extended set also carries `real-models-extended`);
  # the program's own name lets one run the tests of chosen programs only
  # (ctest -L '^qm_link_tests$', as scripts/sanitize programs does).
  set(labels ${target} ${ARG_LABELS})
  set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake)
  set(properties "LABELS \"${labels}\"")
  # RESOURCE_LOCK names what the program's tests may hold one at a time (the
  # instruction model, which takes gigabytes): CTest then starts another test
  # instead of one that would only wait for its turn in a slot of its own,
  # and a test's time is its own run, not its wait. RESOURCE_LOCK_CASES
  # picks, by name, the only cases that hold it, where the program's other
  # cases run a model that needs no turn.
  if(ARG_RESOURCE_LOCK AND NOT ARG_RESOURCE_LOCK_CASES)
    string(APPEND properties " RESOURCE_LOCK ${ARG_RESOURCE_LOCK}")
  endif()
  set(content "set_tests_properties(\${${target}_TESTS} PROPERTIES ${properties})\n")
  if(ARG_RESOURCE_LOCK AND ARG_RESOURCE_LOCK_CASES)
    qm_set_on_cases(content ${target} "${ARG_RESOURCE_LOCK_CASES}" "RESOURCE_LOCK ${ARG_RESOURCE_LOCK}")
  endif()
  # EXTENDED_CASES picks, by name, the real-model cases of the extended set
  # (`real-models-extended`): the longer forms and the larger models, which
  # scripts/test runs after the core set when the machine has the time. A
  # program whose cases are all extended lists that label in LABELS instead.
  if(ARG_EXTENDED_CASES)
    qm_set_on_cases(content ${target} "${ARG_EXTENDED_CASES}" "LABELS \"${labels};real-models-extended\"")
  endif()
  # LONG_CASES picks, by name, the cases whose work is long by nature (many
  # child processes, thousands of searches over threads of their own) and
  # gives them LONG_TIMEOUT instead: on a loaded machine their time grows
  # with the load far past the program's limit while nothing is wrong.
  if(ARG_LONG_CASES)
    math(EXPR long_timeout "${ARG_LONG_TIMEOUT} * ${QM_TEST_TIMEOUT_FACTOR}")
    qm_set_on_cases(content ${target} "${ARG_LONG_CASES}" "TIMEOUT ${long_timeout}")
  endif()
  file(GENERATE OUTPUT ${labels_file} CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
endfunction()

# qm_add_test_fixture(<target> SOURCES ... DEPS ...)
# Test sources that several test programs use (fixtures, generated models,
# fakes), compiled once into an object library that each of those programs
# links directly, instead of once in every program: a source that two programs
# of one folder list is kept out of both programs' batches, so it compiled
# alone in each of them. The objects are linked whole, as the programs' own
# sources were. A fixture library that uses another lists it in DEPS, and a
# program that links it links that one too.
function(qm_add_test_fixture target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${target} OBJECT ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${QM_WARNINGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} GTest::gtest GTest::gmock)
  qm_compile_in_batches(${target} ${QM_TEST_BATCH_SIZE})
  qm_use_test_precompiled_header(${target})
endfunction()

# qm_add_benchmark(<target> SOURCES ... DEPS ...)
# Each benchmark is also a test labelled benchmarks: its short run (small
# sizes, one round; QM_BENCH_SHORT=1), which scripts/test runs after the
# ordinary suite so that a benchmark that aborts or reports an error fails CI.
# A missed target fails only the full run; QM_BENCH_SKIPPED_STATUS is the
# status of a benchmark that could not measure a comparison (a program or
# model it needs is not at hand), which CTest counts as skipped. The
# benchmarks take the number from here (bench/Verdict.h).
set(QM_BENCH_SKIPPED_STATUS 77)
function(qm_add_benchmark target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${QM_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  target_compile_definitions(${target} PRIVATE QM_BENCH_SKIPPED_STATUS=${QM_BENCH_SKIPPED_STATUS})
  qm_link_test_program(${target})
  qm_compile_in_batches(${target} ${QM_TEST_BATCH_SIZE})
  # A benchmark declares no QObject of its own; one that does turns this on.
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  add_test(NAME ${target} COMMAND ${target})
  set_tests_properties(${target} PROPERTIES LABELS "benchmarks;${target}" TIMEOUT 240
    SKIP_RETURN_CODE ${QM_BENCH_SKIPPED_STATUS}
    ENVIRONMENT "QM_BENCH_SHORT=1;QT_QPA_PLATFORM=offscreen")
endfunction()

include(GoogleTest)

# qm_run_moc_only_where_needed()
# Called once every target exists. moc runs only for targets whose sources
# declare a QObject, a gadget or a meta-object namespace: every other target
# would still pay for the code generation step (a scan of its sources, a run
# of the compiler for its predefined macros, two helper runs and an empty
# compilation), which for the forty-odd such targets was a tenth of a build
# from the cache. A source counts with the header of the same name beside it,
# the one moc would scan too. Targets that are QML modules keep moc whatever
# their sources hold (their type registration reads moc's output), and so does
# any target with a source that does not exist yet or depends on the build
# configuration. The scan runs when CMake configures: a target that gains its
# first QObject after that needs CMake run again.
function(qm_run_moc_only_where_needed)
  qm_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(automoc ${target} AUTOMOC)
    if(NOT automoc)
      continue()
    endif()
    if(target MATCHES "_(resources_[0-9]+|qmlcache)$")
      # The resource and bytecode libraries of a QML module compile generated
      # sources only, which never declare a QObject.
      set_target_properties(${target} PROPERTIES AUTOMOC OFF)
      continue()
    endif()
    get_target_property(qml_uri ${target} QT_QML_MODULE_URI)
    if(qml_uri)
      continue()
    endif()
    qm_sources_declare_qobjects(${target} declares)
    if(NOT declares)
      set_target_properties(${target} PROPERTIES AUTOMOC OFF)
    endif()
  endforeach()
endfunction()

# qm_sources_declare_qobjects(<target> <variable>): TRUE when one of the
# target's sources, or the header beside one, holds a macro moc acts on, or
# when a source cannot be read yet; FALSE otherwise.
function(qm_sources_declare_qobjects target variable)
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  set(moc_macros "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_PLUGIN_METADATA")
  foreach(source IN LISTS sources)
    if(source MATCHES "\\$<")
      set(${variable} TRUE PARENT_SCOPE)
      return()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${folder})
    if(NOT EXISTS ${path})
      set(${variable} TRUE PARENT_SCOPE)
      return()
    endif()
    set(candidates ${path})
    if(path MATCHES "\\.(cpp|cc|cxx)$")
      string(REGEX REPLACE "\\.[^.]+$" "" stem ${path})
      foreach(suffix .h .hpp _p.h)
        if(EXISTS ${stem}${suffix})
          list(APPEND candidates ${stem}${suffix})
        endif()
      endforeach()
    endif()
    foreach(candidate IN LISTS candidates)
      if(candidate MATCHES "\\.(h|hpp|hxx|cpp|cc|cxx)$")
        file(STRINGS ${candidate} hits REGEX "${moc_macros}" LIMIT_COUNT 1)
        if(hits)
          set(${variable} TRUE PARENT_SCOPE)
          return()
        endif()
      endif()
    endforeach()
  endforeach()
  set(${variable} FALSE PARENT_SCOPE)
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
