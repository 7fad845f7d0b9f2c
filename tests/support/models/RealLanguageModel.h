// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileLock.h"
#include "support/models/RealModelCache.h"

#include <cstdio>
#include <iosfwd>
#include <memory>
#include <string>

namespace qm::test {

// A real chat model in GGUF form for the language-model tests. Where the hub
// serves none of the application's pinned GGUF files, the tests take a
// published model's weights (checked against the hub's digests) and turn them
// into GGUF once, in the cache: SmolLM2's small model in half precision, its
// large one, SmolLM3 and Granite 3.3 quantized to Q4_K_M as the application's
// models are.
// `description` says which model the tests run.
struct RealLanguageModel {
    RealModelFetch fetch;
    QString description;
    // Held while the test runs a model of some gigabytes (the instruction
    // model): the stage runs several test programs side by side, and two such
    // models at once would take a shared machine's memory, so the next test
    // that wants one waits here for it.
    std::shared_ptr<FileLock> turn;
};

// `instruction` is the model for the roads that need a prompt's format kept
// (a brief's headings, a tool call, a plan's JSON): the application's
// smallest pinned model when the hub serves it, else SmolLM3-3B.
// `secondInstruction` is a second instruction model of another family,
// Granite 3.3 2B Instruct, converted and quantized to Q4_K_M like SmolLM3,
// for the same roads; it takes the same turn as `instruction`.
enum class RealLanguageModelSize { small, large, instruction, secondInstruction };

RealLanguageModel realLanguageModel(RealLanguageModelSize size);

// The size's name in a value-parameterised test's name ("instruction",
// "secondInstruction"): gtest's name generator for tests run on several
// models.
struct RealLanguageModelCaseName {
    template <typename ParameterInfo>
    std::string operator()(const ParameterInfo& info) const
    {
        return caseName(info.param);
    }
    static std::string caseName(RealLanguageModelSize size);
};

// gtest prints a test's parameter by this name, where CTest lists the case.
void PrintTo(RealLanguageModelSize size, std::ostream* out);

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
