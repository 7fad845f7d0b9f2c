// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "llm/LlamaCppRuntime.h"
#include "llm/TinyGgufModel.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace qm::test {

// A folder of tiny models written for the test, a chat to prompt them with
// and a runtime of two threads.
class LlamaCppRuntimeFixture : public ::testing::Test {
protected:
    QString writeModel(const QString& name, const TinyGgufOptions& options)
    {
        const QString path = folder.filePath(name);
        EXPECT_GT(writeTinyGgufModel(path, options), 0);
        return path;
    }
    QString chatMlModel() { return writeModel(u"chatml.gguf"_qs, {QString::fromUtf8(chatMlTemplate)}); }

    static std::vector<LlmChatMessage> chat(const QString& prompt)
    {
        return {{u"system"_qs, u"You are brief."_qs}, {u"user"_qs, prompt}};
    }

    QTemporaryDir folder;
    LlamaCppRuntime runtime{2};
};

} // namespace qm::test
