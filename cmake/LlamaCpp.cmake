# SPDX-License-Identifier: GPL-3.0-or-later
# llama.cpp and its ggml, built from the tree that the llama-cpp-python source
# distribution vendors unmodified (vendor/llama.cpp): scripts/install-deps
# fetches the version pinned in source-lock.txt, checks its digest and
# unpacks it into third-party/. Only the `llama` library and the ggml libraries
# below it are built: the subproject is excluded from `all`, its tools,
# examples, tests, server and common library are off (the chat sources of
# common are built apart, cmake/LlamaCppChat.cmake), and only what a target
# links is compiled. whisper.cpp (cmake/WhisperCpp.cmake) builds on this same
# ggml, so both engines share one set of CPU kernels and one thread pool.
# Only src/llm and the test support that writes model files link it.

include(${CMAKE_CURRENT_LIST_DIR}/Ggml.cmake)

set(QM_LLAMA_CPP_PYTHON_VERSION 0.3.38)
set(QM_GGML_VERSION 1.0.0)
set(QM_LLAMA_CPP_SOURCE ${PROJECT_SOURCE_DIR}/third-party/llama_cpp_python-${QM_LLAMA_CPP_PYTHON_VERSION}/vendor/llama.cpp)

if(NOT EXISTS ${QM_LLAMA_CPP_SOURCE}/CMakeLists.txt OR NOT EXISTS ${QM_LLAMA_CPP_SOURCE}/include/llama.h)
  message(FATAL_ERROR "llama.cpp is missing from ${QM_LLAMA_CPP_SOURCE}: run scripts/install-deps")
endif()
# The tree's ggml names its version in three lines of its CMakeLists.txt.
file(STRINGS ${QM_LLAMA_CPP_SOURCE}/ggml/CMakeLists.txt QM_GGML_VERSION_LINES
     REGEX "^set\\(GGML_VERSION_(MAJOR|MINOR|PATCH) [0-9]+\\)")
string(REGEX REPLACE "set\\(GGML_VERSION_[A-Z]+ ([0-9]+)\\)" "\\1" QM_GGML_FOUND_VERSION "${QM_GGML_VERSION_LINES}")
string(REPLACE ";" "." QM_GGML_FOUND_VERSION "${QM_GGML_FOUND_VERSION}")
if(NOT QM_GGML_FOUND_VERSION STREQUAL QM_GGML_VERSION)
  message(FATAL_ERROR "${QM_LLAMA_CPP_SOURCE} holds ggml '${QM_GGML_FOUND_VERSION}', "
                      "not ${QM_GGML_VERSION}: run scripts/install-deps")
endif()

# ggml is partly C; its objects go through ccache like ours.
enable_language(C)
if(QM_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${QM_CCACHE})
endif()

function(qm_add_llama_cpp)
  qm_ggml_options()
  foreach(option LLAMA_BUILD_COMMON LLAMA_BUILD_TESTS LLAMA_BUILD_TOOLS LLAMA_BUILD_EXAMPLES LLAMA_BUILD_SERVER
                 LLAMA_BUILD_APP LLAMA_BUILD_UI LLAMA_BUILD_MTMD LLAMA_OPENSSL LLAMA_LLGUIDANCE LLAMA_ALL_WARNINGS
                 LLAMA_FATAL_WARNINGS LLAMA_USE_SYSTEM_GGML LLAMA_TOOLS_INSTALL LLAMA_TESTS_INSTALL)
    set(${option} OFF)
  endforeach()
  # Fixed, so that the version text compiled into llama never depends on git:
  # the tree asks git for its build number and commit, and outside the
  # submodule data the package ships git would answer with our own commit,
  # recompiling llama after every commit of ours.
  set(LLAMA_BUILD_NUMBER 0)
  set(LLAMA_BUILD_COMMIT "llama-cpp-python-${QM_LLAMA_CPP_PYTHON_VERSION}")
  # SYSTEM: its headers are system headers to our targets, so our warning flags
  # never report on them; its own targets keep its own flags.
  add_subdirectory(${QM_LLAMA_CPP_SOURCE} ${CMAKE_BINARY_DIR}/llama.cpp EXCLUDE_FROM_ALL SYSTEM)
endfunction()
qm_add_llama_cpp()

# The tree compiles its 180-odd model graph builders in CMake's unity batches,
# whose files include their members by absolute path: a fresh clone in another
# folder would miss the build cache for every one. Our own batches
# (cmake/SourceBatches.cmake) name them relatively; the core sources, which
# the tree keeps out of its batches, stay alone in ours too.
set_target_properties(llama PROPERTIES UNITY_BUILD OFF)
# Third-party code: its warnings are not ours to read.
target_compile_options(llama PRIVATE -w)
qm_compile_in_batches(llama ${QM_LIBRARY_BATCH_SIZE})

add_library(qm_llama_cpp INTERFACE)
target_link_libraries(qm_llama_cpp INTERFACE llama ggml)
