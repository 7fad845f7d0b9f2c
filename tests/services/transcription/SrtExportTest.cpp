// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/TranscriptionService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

TranscriptionSegment segment(int id, float start, float end, const QString& text)
{
    TranscriptionSegment s;
    s.id = id;
    s.start = start;
    s.end = end;
    s.text = text;
    return s;
}

class SrtExportTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    TranscriptionService service{TranscriptionService::Dependencies{}};
    QString media = folder.filePath(u"talk.mp4"_qs);

    void TearDown() override { QCoreApplication::processEvents(); }

    QStringList entries() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }
};

TEST_F(SrtExportTest, OnlyAResultWithSegmentsFromThisVeryFileIsExported)
{
    QFile(media).open(QIODevice::WriteOnly);
    struct Case {
        const char* label;
        PublishedResult result;
        std::optional<QString> source;
    };
    PublishedResult timed{u"Hello there."_qs, {segment(0, 0, 1.5f, u" Hello there."_qs)}, u"en"_qs, {}};
    PublishedResult untimed{u"Hello there."_qs, {}, u"en"_qs, {}};
    const Case cases[] = {
        {"another file's result", timed, folder.filePath(u"other.mp4"_qs)},
        {"a result of samples", timed, std::nullopt},
        {"no segments", untimed, media},
    };
    for (const Case& c : cases) {
        service.publishResult(c.result, c.source);
        service.exportSRT(media);
        EXPECT_TRUE(service.state().progressNote.startsWith(u"SRT export failed: "_qs)) << c.label;
        EXPECT_EQ(entries(), QStringList{u"talk.mp4"_qs}) << c.label;
    }
}

} // namespace
} // namespace qm
