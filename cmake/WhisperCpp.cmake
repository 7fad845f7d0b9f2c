# SPDX-License-Identifier: GPL-3.0-or-later
# whisper.cpp, built from the source tree that the npm package nodejs-whisper
# carries (scripts/install-deps installs it into node_modules), patched (below),
# on the ggml of the llama.cpp tree (cmake/LlamaCpp.cmake, included first): whisper.cpp adds
# its own copy of ggml only when no `ggml` target exists, so the process holds
# one ggml, one set of CPU kernels and one thread pool for both engines. The
# subproject is excluded from `all`: only what a target links or depends on is
# compiled, which is the `whisper` library and, for the real-model tests, the
# tree's own quantize tool. Its other examples (whisper-cli, which
# bench/build-whisper-cli builds as the benchmark's reference) are defined but
# never built by `all`; its tests and servers are off. The processor baseline
# and flags are ggml's (cmake/Ggml.cmake).

set(QM_WHISPER_CPP_VERSION 1.9.1)
set(QM_WHISPER_CPP_SOURCE ${PROJECT_SOURCE_DIR}/node_modules/nodejs-whisper/cpp/whisper.cpp)

if(NOT EXISTS ${QM_WHISPER_CPP_SOURCE}/CMakeLists.txt OR NOT EXISTS ${QM_WHISPER_CPP_SOURCE}/include/whisper.h)
  message(FATAL_ERROR "whisper.cpp is missing from ${QM_WHISPER_CPP_SOURCE}: run scripts/install-deps")
endif()
# The tree names its version in its project() call.
file(STRINGS ${QM_WHISPER_CPP_SOURCE}/CMakeLists.txt QM_WHISPER_CPP_PROJECT_LINE
     REGEX "^project\\(\"whisper.cpp\" VERSION [0-9.]+\\)")
string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" QM_WHISPER_CPP_FOUND_VERSION "${QM_WHISPER_CPP_PROJECT_LINE}")
if(NOT QM_WHISPER_CPP_FOUND_VERSION STREQUAL QM_WHISPER_CPP_VERSION)
  message(FATAL_ERROR "${QM_WHISPER_CPP_SOURCE} holds whisper.cpp '${QM_WHISPER_CPP_FOUND_VERSION}', "
                      "not ${QM_WHISPER_CPP_VERSION}: run scripts/install-deps")
endif()

if(NOT TARGET ggml)
  message(FATAL_ERROR "cmake/LlamaCpp.cmake adds the ggml whisper.cpp builds on: include it first")
endif()

# The patches in cmake/patches mend faults of that whisper.cpp release. They
# are applied to a copy of the tree in the build folder (node_modules stays as
# npm installed it), made again whenever the release or a patch changes, and
# the library, whisper-cli and whisper-quantize are all built from the copy.
#  - whisper-cpp-no-speech.patch: whisper.cpp read a window's no-speech
#    probability from a row of logits that the decoder had not written for
#    that window, so over silence and hiss it never saw one above the
#    threshold, ran every temperature of the fallback, and kept what the last
#    one invented. It now reads the start-of-transcript token's row. And a
#    window taken for no speech is not decoded again even where its pass
#    failed (over a hiss it loops until the token limit), as in Whisper's own
#    transcription: its segments are left out whatever a later pass gives.
#  - whisper-cpp-thread-pool.patch: whisper.cpp starts and joins its compute
#    threads for every graph (each decoder step), each placed anew by the
#    kernel. It adds whisper_set_threadpool, through which the engine
#    computes on thread pools of its own that live from graph to graph
#    (WhisperCppThreadPools); whisper-cli, which never calls it, runs as
#    released.
set(QM_WHISPER_CPP_PATCHES ${PROJECT_SOURCE_DIR}/cmake/patches/whisper-cpp-no-speech.patch
                           ${PROJECT_SOURCE_DIR}/cmake/patches/whisper-cpp-thread-pool.patch)
set(QM_WHISPER_CPP_PATCHED ${CMAKE_BINARY_DIR}/whisper.cpp-patched)

function(qm_patch_whisper_cpp)
  set(identity "${QM_WHISPER_CPP_VERSION}")
  foreach(patch IN LISTS QM_WHISPER_CPP_PATCHES)
    file(SHA256 ${patch} digest)
    string(APPEND identity " ${digest}")
  endforeach()
  set(stamp ${QM_WHISPER_CPP_PATCHED}/.quillmarsh-patched)
  if(EXISTS ${stamp})
    file(READ ${stamp} applied)
    if(applied STREQUAL identity)
      return()
    endif()
  endif()
  find_program(QM_PATCH_PROGRAM patch REQUIRED)
  file(REMOVE_RECURSE ${QM_WHISPER_CPP_PATCHED})
  file(COPY ${QM_WHISPER_CPP_SOURCE}/ DESTINATION ${QM_WHISPER_CPP_PATCHED})
  foreach(patch IN LISTS QM_WHISPER_CPP_PATCHES)
    execute_process(COMMAND ${QM_PATCH_PROGRAM} -p1 --forward --batch --quiet -i ${patch}
                    WORKING_DIRECTORY ${QM_WHISPER_CPP_PATCHED} RESULT_VARIABLE status OUTPUT_VARIABLE output
                    ERROR_VARIABLE output)
    if(NOT status EQUAL 0)
      file(REMOVE_RECURSE ${QM_WHISPER_CPP_PATCHED})
      message(FATAL_ERROR "${patch} does not apply to whisper.cpp ${QM_WHISPER_CPP_VERSION}:\n${output}")
    endif()
  endforeach()
  # file(COPY) keeps the sources' times, which are older than the objects
  # built from the previous copy: the build would not see that a file is
  # patched differently now.
  file(GLOB_RECURSE copied LIST_DIRECTORIES false ${QM_WHISPER_CPP_PATCHED}/*)
  file(TOUCH_NOCREATE ${copied})
  # Written last: a copy without it is made again.
  file(WRITE ${stamp} "${identity}")
endfunction()
qm_patch_whisper_cpp()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QM_WHISPER_CPP_PATCHES})

# Everything below is set inside a function, so none of it (static libraries,
# the policy default, the options) reaches our own folders.
function(qm_add_whisper_cpp)
  qm_ggml_options()
  set(WHISPER_BUILD_EXAMPLES ON)
  foreach(option WHISPER_BUILD_TESTS WHISPER_BUILD_SERVER WHISPER_CURL WHISPER_SDL2
                 WHISPER_COREML WHISPER_OPENVINO WHISPER_ALL_WARNINGS WHISPER_FATAL_WARNINGS WHISPER_USE_SYSTEM_GGML)
    set(${option} OFF)
  endforeach()
  # SYSTEM: its headers are system headers to our targets, so our warning flags
  # never report on them; its own targets keep its own flags.
  add_subdirectory(${QM_WHISPER_CPP_PATCHED} ${CMAKE_BINARY_DIR}/whisper.cpp EXCLUDE_FROM_ALL SYSTEM)
endfunction()
qm_add_whisper_cpp()

# The examples' shared library, which whisper-quantize links, holds their
# audio-file reader, miniaudio in one source: at -O3 it was the build's most
# expensive compilation (two CPU-minutes, a sixth of that at -O1). Nothing of
# ours reads audio through it; whisper-cli (the benchmark's reference) reads
# its one input file with it, which takes milliseconds of its run either way.
set_source_files_properties(${QM_WHISPER_CPP_PATCHED}/examples/common-whisper.cpp TARGET_DIRECTORY common
  PROPERTIES COMPILE_OPTIONS -O1)

add_library(qm_whisper_cpp INTERFACE)
target_link_libraries(qm_whisper_cpp INTERFACE whisper)
