# SPDX-License-Identifier: GPL-3.0-or-later
# llama.cpp, from the copy that whisper.cpp's talk-llama example carries
# inside the same nodejs-whisper tree (kept in step with that tree's ggml).
# Its sources, less the example's own talk-llama.cpp, build one static
# library over the `ggml` target cmake/WhisperCpp.cmake already adds, so both
# engines share one ggml and its CPU back end (no GPU back end, no
# -march=native: the same baseline as whisper.cpp). Only src/llm links it.

set(QM_LLAMA_CPP_SOURCE ${QM_WHISPER_CPP_SOURCE}/examples/talk-llama)
if(NOT EXISTS ${QM_LLAMA_CPP_SOURCE}/llama.h OR NOT EXISTS ${QM_LLAMA_CPP_SOURCE}/llama-model-saver.cpp)
  message(FATAL_ERROR "llama.cpp is missing from ${QM_LLAMA_CPP_SOURCE}: run scripts/install-deps")
endif()

file(GLOB QM_LLAMA_CPP_SOURCES ${QM_LLAMA_CPP_SOURCE}/llama*.cpp ${QM_LLAMA_CPP_SOURCE}/unicode*.cpp
     ${QM_LLAMA_CPP_SOURCE}/models/*.cpp)
add_library(qm_llama_cpp STATIC ${QM_LLAMA_CPP_SOURCES})
set_target_properties(qm_llama_cpp PROPERTIES CXX_STANDARD 17 CXX_STANDARD_REQUIRED ON
                      POSITION_INDEPENDENT_CODE ON)
# Third-party code: its warnings are not ours to read. At -O3 like ggml below
# it and llama.cpp's own Release build: it builds each token's compute graph
# and reads its logits, work that counts once per generated token. Without
# debug information, like ggml: nobody steps through it, and its symbols still
# name its functions in a crash.
target_compile_options(qm_llama_cpp PRIVATE -w -O3 -g0)
# Its 160-odd sources (each model's graph builder is one) compile in batches:
# each parses the same llama headers and the standard library again.
qm_compile_in_batches(qm_llama_cpp ${QM_LIBRARY_BATCH_SIZE})
# SYSTEM: to our targets llama.h is a system header, so our warning flags never
# report on it.
target_include_directories(qm_llama_cpp SYSTEM PUBLIC ${QM_LLAMA_CPP_SOURCE})
target_link_libraries(qm_llama_cpp PUBLIC ggml Threads::Threads)
