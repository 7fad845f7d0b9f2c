# SPDX-License-Identifier: GPL-3.0-or-later
# llama.cpp's chat layer from the same vendored tree (cmake/LlamaCpp.cmake,
# included first): its jinja engine renders the chat template a GGUF carries,
# with the template's own variables (enable_thinking, reasoning_effort, the
# date), as llama.cpp's server renders it. The tree's `common` library also
# parses command lines, downloads models and serves HTTP; only the chat
# sources and what they call are compiled here, as a static library of our
# own, so the linker takes no more than the chat layer uses.

if(NOT TARGET llama)
  message(FATAL_ERROR "cmake/LlamaCpp.cmake adds the llama library the chat layer builds on: include it first")
endif()

set(QM_LLAMA_COMMON_SOURCE ${QM_LLAMA_CPP_SOURCE}/common)
# The tree's own list of its per-model chat parsers, which chat.cpp dispatches to.
include(${QM_LLAMA_COMMON_SOURCE}/parsers/sources.cmake)
# The version text the tree would take from git, fixed as for llama itself
# (cmake/LlamaCpp.cmake sets it inside its function).
set(LLAMA_BUILD_NUMBER 0)
set(LLAMA_BUILD_COMMIT "llama-cpp-python-${QM_LLAMA_CPP_PYTHON_VERSION}")
set(BUILD_COMPILER "${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}")
set(BUILD_TARGET "${CMAKE_SYSTEM_PROCESSOR}")
configure_file(${QM_LLAMA_COMMON_SOURCE}/build-info.cpp.in ${CMAKE_BINARY_DIR}/llama.cpp/qm-common/build-info.cpp)

set(QM_LLAMA_CHAT_SOURCES
  ${LLAMA_CHAT_PARSERS_SOURCES}
  chat.cpp
  chat-auto-parser-generator.cpp
  chat-auto-parser-helpers.cpp
  chat-diff-analyzer.cpp
  chat-peg-parser.cpp
  chat-tts-norm.cpp
  common.cpp
  fit.cpp
  json-schema-to-grammar.cpp
  json-schema.cpp
  json.cpp
  log.cpp
  ngram-cache.cpp
  ngram-map.cpp
  ngram-mod.cpp
  peg-parser.cpp
  reasoning-budget.cpp
  sampling.cpp
  speculative.cpp
  trie.cpp
  unicode.cpp
  jinja/caps.cpp
  jinja/lexer.cpp
  jinja/parser.cpp
  jinja/runtime.cpp
  jinja/string.cpp
  jinja/value.cpp)
list(TRANSFORM QM_LLAMA_CHAT_SOURCES PREPEND ${QM_LLAMA_COMMON_SOURCE}/ REGEX "^[^/]")
add_library(qm_llama_chat STATIC ${QM_LLAMA_CHAT_SOURCES} ${CMAKE_BINARY_DIR}/llama.cpp/qm-common/build-info.cpp)
target_include_directories(qm_llama_chat SYSTEM PUBLIC ${QM_LLAMA_COMMON_SOURCE})
target_link_libraries(qm_llama_chat PUBLIC llama vendor::nlohmann PRIVATE vendor::sheredom Threads::Threads)
target_compile_features(qm_llama_chat PUBLIC cxx_std_17)
# Third-party code: its warnings are not ours to read.
target_compile_options(qm_llama_chat PRIVATE -w)
