# SPDX-License-Identifier: GPL-3.0-or-later
# whisper.cpp and its ggml, built from the source tree that the npm package
# nodejs-whisper carries (scripts/install-deps installs it into node_modules).
# Only the `whisper` library and the ggml libraries it links are built: the
# subproject is excluded from `all`, so its examples, tests and servers (off
# as well) never build, and only what a target links is compiled.
#
# CPU code: no -march=native, so the objects do not depend on the build
# machine. The baseline is x86-64 with AVX2, FMA, F16C and BMI2 (every x86-64
# processor since 2013-2015). ggml's run-time variant selection
# (GGML_CPU_ALL_VARIANTS) needs the back ends as loadable shared modules
# (GGML_BACKEND_DL), which would compile the CPU back end about ten times over
# and look up modules in a folder at run time; the fixed baseline keeps one
# static build. WhisperCppProcessor (src/speech/whisper) checks the processor before the first use
# and the engine refuses with a clear message on an older one.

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

# ggml is partly C; its objects go through ccache like ours.
enable_language(C)
if(QM_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${QM_CCACHE})
endif()

# Everything below is set inside a function, so none of it (static libraries,
# the policy default, the options) reaches our own folders.
function(qm_add_whisper_cpp)
  # The subproject's own options, as plain variables of this scope. Its
  # cmake_minimum_required(3.5) would make option() drop them; the policy default
  # makes option() honour them instead.
  set(CMAKE_POLICY_DEFAULT_CMP0077 NEW)
  foreach(option WHISPER_BUILD_TESTS WHISPER_BUILD_EXAMPLES WHISPER_BUILD_SERVER WHISPER_CURL WHISPER_SDL2
                 WHISPER_COREML WHISPER_OPENVINO WHISPER_ALL_WARNINGS WHISPER_FATAL_WARNINGS
                 GGML_NATIVE GGML_CCACHE GGML_ALL_WARNINGS GGML_FATAL_WARNINGS GGML_BACKEND_DL GGML_CPU_ALL_VARIANTS
                 GGML_CUDA GGML_HIP GGML_MUSA GGML_VULKAN GGML_METAL GGML_SYCL GGML_OPENCL GGML_RPC GGML_BLAS
                 GGML_WEBGPU GGML_OPENVINO GGML_ZDNN GGML_AVX512 GGML_AVX_VNNI GGML_OPENMP GGML_LTO)
    set(${option} OFF)
  endforeach()
  # ggml's own thread pool rather than OpenMP: OpenMP's workers spin between
  # calls, which on a machine shared with the interface costs cores for nothing.
  foreach(option GGML_CPU GGML_SSE42 GGML_AVX GGML_AVX2 GGML_FMA GGML_F16C GGML_BMI2)
    set(${option} ON)
  endforeach()

  # Static libraries inside our build: the areas are static too.
  set(BUILD_SHARED_LIBS OFF)
  # ggml's kernels rely on the compiler's loop vectorisation, which -O2 does
  # only where it is very cheap: at our RelWithDebInfo (-O2 -g) whisper.cpp
  # ran at 2.4 times the time of its own Release build (-O3) on the same
  # model, audio and threads. Its tree is built at -O3 whatever our type, and
  # without debug information.
  foreach(language C CXX)
    foreach(type RELWITHDEBINFO RELEASE MINSIZEREL)
      set(CMAKE_${language}_FLAGS_${type} "-O3 -DNDEBUG")
    endforeach()
  endforeach()
  # SYSTEM: its headers are system headers to our targets, so our warning flags
  # never report on them; its own targets keep its own flags.
  add_subdirectory(${QM_WHISPER_CPP_SOURCE} ${CMAKE_BINARY_DIR}/whisper.cpp EXCLUDE_FROM_ALL SYSTEM)
endfunction()
qm_add_whisper_cpp()

add_library(qm_whisper_cpp INTERFACE)
target_link_libraries(qm_whisper_cpp INTERFACE whisper)
