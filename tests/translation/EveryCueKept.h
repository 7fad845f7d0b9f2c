// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/engine/ChunkReport.h"
#include "translation/engine/SubtitleDocuments.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace qm::test {

// Checks that the translated subtitle file keeps every cue of `sourceDocument`
// with its number and time, each with some text, and no batch failed; returns
// the cues' texts, in order (empty when the count of cues differs).
inline QStringList expectEveryCueKept(const QString& sourceDocument, const TranslationEngine::ChunkReport& report)
{
    const TranslationEngine::SubtitleDocument source = TranslationEngine::parseSubtitleDocument(sourceDocument);
    const TranslationEngine::SubtitleDocument written = TranslationEngine::parseSubtitleDocument(report.translation);
    EXPECT_TRUE(report.failedChunks.empty());
    EXPECT_EQ(written.cues.size(), source.cues.size()) << report.translation.toStdString();
    if (written.cues.size() != source.cues.size())
        return {};
    QStringList texts;
    for (size_t i = 0; i < written.cues.size(); ++i) {
        EXPECT_EQ(written.cues[i].index, source.cues[i].index);
        EXPECT_EQ(written.cues[i].timecode, source.cues[i].timecode);
        EXPECT_FALSE(written.cues[i].text.trimmed().isEmpty()) << "cue " << written.cues[i].index.toStdString();
        texts.append(written.cues[i].text);
    }
    return texts;
}

} // namespace qm::test
