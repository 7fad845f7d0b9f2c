# SPDX-License-Identifier: GPL-3.0-or-later
# The options of the one ggml that llama.cpp and whisper.cpp share, and the
# flags of the trees built on it. A macro: called inside the function that adds
# a tree, it sets them in that function's scope only, so none reaches our own
# folders.
#
# CPU code: no -march=native, so the objects do not depend on the build
# machine. The baseline is x86-64 with AVX2, FMA, F16C and BMI2 (every x86-64
# processor since 2013-2015). ggml's run-time variant selection
# (GGML_CPU_ALL_VARIANTS) needs the back ends as loadable shared modules
# (GGML_BACKEND_DL), which would compile the CPU back end about ten times over
# and look up modules in a folder at run time; the fixed baseline keeps one
# static build. WhisperCppProcessor (src/speech/whisper) checks the processor
# before the first use and the engine refuses with a clear message on an older
# one. llamafile's matrix kernels (GGML_LLAMAFILE) stay at llama.cpp's default,
# on, as in llama.cpp's own tools.
macro(qm_ggml_options)
  # The subprojects' own options, as plain variables of this scope. Their
  # cmake_minimum_required would make option() drop them; the policy default
  # makes option() honour them instead.
  set(CMAKE_POLICY_DEFAULT_CMP0077 NEW)
  foreach(option GGML_NATIVE GGML_CCACHE GGML_ALL_WARNINGS GGML_FATAL_WARNINGS GGML_BACKEND_DL GGML_CPU_ALL_VARIANTS
                 GGML_CUDA GGML_HIP GGML_MUSA GGML_VULKAN GGML_METAL GGML_SYCL GGML_OPENCL GGML_RPC GGML_BLAS
                 GGML_WEBGPU GGML_OPENVINO GGML_ZDNN GGML_AVX512 GGML_AVX_VNNI GGML_OPENMP GGML_LTO
                 GGML_BUILD_TESTS GGML_BUILD_EXAMPLES)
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
  # model, audio and threads. The trees are built at -O3 whatever our type,
  # like their projects' own Release builds, and without debug information:
  # nobody steps through them, and their symbols still name their functions
  # in a crash.
  foreach(language C CXX)
    foreach(type RELWITHDEBINFO RELEASE MINSIZEREL)
      set(CMAKE_${language}_FLAGS_${type} "-O3 -DNDEBUG")
    endforeach()
  endforeach()
endmacro()
