// SPDX-License-Identifier: GPL-3.0-or-later
// A research leaves as a JSON archive or a Markdown report: the proposed
// name, the notes saved first, and a failed write that keeps the old file.
#include "research/view/ResearchWorkspaceFixture.h"

#include "research/store/ResearchEvidenceEditor.h"
#include "support/EventLoop.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSignalSpy>

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

namespace qm::test {
namespace {

class ResearchExportTest : public ResearchWorkspaceFixture {
protected:
    QString folder() const { return m_dir.path() + u"/out"_qs; }
    void writeOld(const QString& path) const
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old report");
    }
};

TEST_F(ResearchExportTest, TheProposedNameJoinsTheTitlesPiecesWithDashes)
{
    struct Case {
        QString title;
        QString json;
    };
    for (const Case& c : {Case{u"Notes: 2024/25"_qs, u"Notes- 2024-25.json"_qs}, Case{u"///"_qs, u"Research.json"_qs},
                          Case{QString(), u"Research.json"_qs}, Case{u" a\\\\b "_qs, u" a-b .json"_qs},
                          Case{u"Reeds"_qs, u"Reeds.json"_qs}}) {
        EXPECT_EQ(ResearchExporter::exportFileName(c.title, true), c.json) << c.title.toStdString();
    }
    EXPECT_EQ(ResearchExporter::exportFileName(u"///"_qs, false), u"Research.md"_qs);
}

TEST_F(ResearchExportTest, MarkdownAndJSONAreWrittenWhereTheUserChose)
{
    const ResearchDossier dossier = savedDossier(2);
    makeWorkspace();
    store->setSelectedDossierID(dossier.id);
    ASSERT_TRUE(QDir().mkpath(folder()));
    QSignalSpy finished(workspace->exporter(), &ResearchExporter::exportFinished);

    workspace->exporter()->exportResearch(false);
    ASSERT_TRUE(QM_PUMP_UNTIL(savePanel.pending != nullptr));
    ASSERT_EQ(savePanel.asked.size(), 1u);
    EXPECT_EQ(savePanel.asked.back().first, ResearchSavePanel::Format::markdown);
    EXPECT_EQ(savePanel.asked.back().second, ResearchExporter::exportFileName(dossier.title, false));
    const QString report = folder() + u"/report.md"_qs;
    writeOld(report);
    // The replaced report keeps the old one's permissions.
    ASSERT_EQ(::chmod(QFile::encodeName(report).constData(), 0600), 0);
    savePanel.answer(report);
    ASSERT_TRUE(QM_PUMP_UNTIL(finished.count() == 1));
    EXPECT_EQ(QFileInfo(report).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    const QString text = QString::fromUtf8(bytesOf(report));
    EXPECT_TRUE(text.startsWith(u"# "_qs)) << text.left(80).toStdString();
    EXPECT_THAT(text.toStdString(), ::testing::HasSubstr("### Passage 2"));

    workspace->exporter()->exportResearch(true);
    ASSERT_TRUE(QM_PUMP_UNTIL(savePanel.pending != nullptr));
    EXPECT_EQ(savePanel.asked.back().first, ResearchSavePanel::Format::json);
    const QString archive = folder() + u"/archive.json"_qs;
    savePanel.answer(archive);
    ASSERT_TRUE(QM_PUMP_UNTIL(finished.count() == 2));
    EXPECT_TRUE(QJsonDocument::fromJson(bytesOf(archive)).isObject());
    EXPECT_EQ(workspace->errorMessage(), QString());

    // A cancelled panel writes nothing and says nothing.
    workspace->exporter()->exportResearch(true);
    ASSERT_TRUE(QM_PUMP_UNTIL(savePanel.pending != nullptr));
    savePanel.answer(std::nullopt);
    pump();
    EXPECT_EQ(finished.count(), 2);
    EXPECT_EQ(workspace->errorMessage(), QString());
}

// The workspace closes while its report is being written: the file is still
// written whole, and the closed workspace hears nothing.
TEST_F(ResearchExportTest, AReportIsWrittenWholeWhenTheWorkspaceClosesMeanwhile)
{
    const ResearchDossier dossier = savedDossier(2);
    makeWorkspace();
    store->setSelectedDossierID(dossier.id);
    ASSERT_TRUE(QDir().mkpath(folder()));
    workspace->exporter()->exportResearch(false);
    ASSERT_TRUE(QM_PUMP_UNTIL(savePanel.pending != nullptr));
    const QString report = folder() + u"/closing.md"_qs;
    savePanel.answer(report);
    workspace.reset();
    ASSERT_TRUE(QM_PUMP_UNTIL(QFileInfo::exists(report)));
    EXPECT_THAT(QString::fromUtf8(bytesOf(report)).toStdString(), ::testing::HasSubstr("### Passage 2"));
    drainMainThread();
}

TEST_F(ResearchExportTest, AFailedWriteSaysWhyAndLeavesTheOldFileIntact)
{
    const ResearchDossier dossier = savedDossier(1);
    makeWorkspace();
    store->setSelectedDossierID(dossier.id);
    ASSERT_TRUE(QDir().mkpath(folder()));
    const QString report = folder() + u"/report.md"_qs;
    writeOld(report);
    QSignalSpy finished(workspace->exporter(), &ResearchExporter::exportFinished);
    const auto exportTo = [&](const QString& path) {
        store->setErrorMessage(std::nullopt);
        const qsizetype before = finished.count();
        workspace->exporter()->exportResearch(false);
        ASSERT_TRUE(QM_PUMP_UNTIL(savePanel.pending != nullptr));
        savePanel.answer(path);
        ASSERT_TRUE(QM_PUMP_UNTIL(finished.count() == before + 1));
        EXPECT_THAT(workspace->errorMessage().toStdString(), ::testing::StartsWith("Could not export research. "));
        EXPECT_GT(workspace->errorMessage().size(), QStringLiteral("Could not export research. ").size());
    };

    // A folder that is a file.
    exportTo(report + u"/inside.md"_qs);
    EXPECT_EQ(bytesOf(report), QByteArray("old report"));

    // A link at the chosen path is refused, not followed: the file it points
    // to stays as it was and the link stays a link.
    const QString link = folder() + u"/link.md"_qs;
    ASSERT_TRUE(QFile::link(report, link));
    exportTo(link);
    EXPECT_EQ(bytesOf(report), QByteArray("old report"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());

    // A note staged while the panel is open: the report is refused, not written empty.
    workspace->exporter()->exportResearch(false);
    ASSERT_TRUE(QM_PUMP_UNTIL(savePanel.pending != nullptr));
    store->evidence().stageEvidenceEdit(dossier.id, dossier.evidence.front().id, u"typed meanwhile"_qs, {}, true);
    savePanel.answer(report);
    pump();
    EXPECT_EQ(workspace->errorMessage(), u"Wait for notes to finish saving."_qs);
    EXPECT_EQ(bytesOf(report), QByteArray("old report"));
    bool saved = false;
    store->evidence().flushEvidenceEdits([&](bool ok) { saved = ok; });
    ASSERT_TRUE(QM_PUMP_UNTIL(saved));

    // A read-only folder (which does not stop the superuser).
    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0555), 0);
        exportTo(report);
        ::chmod(QFile::encodeName(folder()).constData(), 0755);
        EXPECT_EQ(bytesOf(report), QByteArray("old report"));
    }
}

TEST_F(ResearchExportTest, NotesThatCannotBeSavedOrALeftResearchExportNothing)
{
    const ResearchDossier dossier = savedDossier(1);
    const ResearchDossier other = saveDossier(u"Other"_qs, u"rivers"_qs, {});
    makeWorkspace();
    store->setSelectedDossierID(dossier.id);
    pump();

    store->evidence().stageEvidenceEdit(dossier.id, dossier.evidence.front().id, u"a note"_qs, {}, true);
    const QUuid job = store->beginJob(u"Working…"_qs); // the notes cannot be saved while a job runs
    workspace->exporter()->exportResearch(false);
    pump();
    EXPECT_TRUE(savePanel.asked.empty());
    EXPECT_EQ(workspace->errorMessage(), u"Wait for notes to finish saving."_qs);
    store->finishJob(job);

    // Another research is chosen before the notes are saved: no panel.
    workspace->exporter()->exportResearch(true);
    store->setSelectedDossierID(other.id);
    pump();
    EXPECT_TRUE(savePanel.asked.empty());
}

} // namespace
} // namespace qm::test
