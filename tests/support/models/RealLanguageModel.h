// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/models/RealModelCache.h"

#include <cstdio>

namespace qm::test {

// A real chat model in GGUF form for the language-model tests. The hub serves
// none of the application's pinned GGUF files here, so the tests take
// SmolLM2's published weights (checked against the hub's digests) and turn
// them into GGUF once, in the cache: the small model in half precision, the
// large one quantized to Q4_K_M as the application's models are.
// `description` says which model the tests run.
struct RealLanguageModel {
    RealModelFetch fetch;
    QString description;
};

enum class RealLanguageModelSize { small, large };

RealLanguageModel realLanguageModel(RealLanguageModelSize size);

} // namespace qm::test

// In a test body: declares `name` as the path of the real model of `size`, or
// ends the test as skipped (the hub does not answer) or failed (the hub served
// a file that is not the pinned one), and says which model the test runs.
#define QM_REAL_LANGUAGE_MODEL(name, size)                                                         \
    const ::qm::test::RealLanguageModel name##Model = ::qm::test::realLanguageModel(size);         \
    if (name##Model.fetch.failed)                                                                  \
        FAIL() << name##Model.fetch.reason.toStdString();                                          \
    if (!name##Model.fetch)                                                                        \
        GTEST_SKIP() << name##Model.fetch.reason.toStdString();                                    \
    std::fprintf(stderr, "model: %s\n", qPrintable(name##Model.description));                     \
    const QString name = *name##Model.fetch.path
