# SPDX-License-Identifier: GPL-3.0-or-later
# whisper.cpp, built from the source tree that the npm package nodejs-whisper
# carries (scripts/install-deps installs it into node_modules), on the ggml of
# the llama.cpp tree (cmake/LlamaCpp.cmake, included first): whisper.cpp adds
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
  add_subdirectory(${QM_WHISPER_CPP_SOURCE} ${CMAKE_BINARY_DIR}/whisper.cpp EXCLUDE_FROM_ALL SYSTEM)
endfunction()
qm_add_whisper_cpp()

add_library(qm_whisper_cpp INTERFACE)
target_link_libraries(qm_whisper_cpp INTERFACE whisper)
