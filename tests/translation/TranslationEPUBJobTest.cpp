// SPDX-License-Identifier: GPL-3.0-or-later
// EPUB books in a translation job: chapter by chapter over one book memory
// seeded by the user's pinned names, skipped through the completion record,
// resumed after a stop, and written as plain text when no book can be packed.
#include "translation/TranslationJobFixture.h"

#include "documents/repack/ZipWriter.h"
#include "translation/jobs/TranslationResultDeletion.h"

namespace qm {
namespace {

using namespace test;

QByteArray chapter(const QString& title, int sentences)
{
    QString body = u"<h1>"_qs + title + u"</h1>"_qs;
    for (int i = 0; i < sentences; ++i)
        body += u"<p>Later, Anna walked along the river and looked at the water for a while.</p>"_qs;
    return (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">"
            u"<head><title>"_qs + title + u"</title></head><body>"_qs + body + u"</body></html>"_qs)
        .toUtf8();
}

// A book of three chapters, some 7,000 characters each.
void writeBook(const QString& path, int sentences = 95)
{
    QDir().mkpath(QFileInfo(path).path());
    DocumentRepacker::writeZipArchive(
        {{u"mimetype"_qs, "application/epub+zip", true},
         {u"META-INF/container.xml"_qs,
          "<container><rootfiles><rootfile full-path=\"OEBPS/content.opf\"/></rootfiles></container>"},
         {u"OEBPS/content.opf"_qs,
          "<package><manifest><item id=\"c1\" href=\"ch1.xhtml\"/><item id=\"c2\" href=\"ch2.xhtml\"/>"
          "<item id=\"c3\" href=\"ch3.xhtml\"/></manifest><spine><itemref idref=\"c1\"/><itemref idref=\"c2\"/>"
          "<itemref idref=\"c3\"/></spine></package>"},
         {u"OEBPS/ch1.xhtml"_qs, chapter(u"Chapter one"_qs, sentences)},
         {u"OEBPS/ch2.xhtml"_qs, chapter(u"Chapter two"_qs, sentences)},
         {u"OEBPS/ch3.xhtml"_qs, chapter(u"Chapter three"_qs, sentences)}},
        path);
}

class TranslationEPUBJobTest : public TranslationJobTest {
protected:
    QStringList chapterNotes() const
    {
        QStringList found;
        for (const QString& note : notes) {
            if (note.contains(u" · chapter "_qs) && !note.contains(u"model active"_qs))
                found.append(note.section(u" · "_qs, -1));
        }
        found.removeDuplicates();
        return found;
    }
};

TEST_F(TranslationEPUBJobTest, ABookTranslatesWithThePinnedNamesAndTheNextRunSkipsIt)
{
    const QString book = path(u"in/Book.epub"_qs);
    writeBook(book);
    const QString glossary = write(u"in/translate/de/Book.glossary.txt"_qs, "# names I chose\nAnna = Annette\n");
    run(job({book}, {u"de"_qs}));

    const QString output = path(u"in/translate/de/Book.epub"_qs);
    EXPECT_TRUE(QFileInfo(output).size() > 0);
    EXPECT_TRUE(QFileInfo::exists(TranslationResultDeletion::completionRecordPath(output)));
    EXPECT_TRUE(QFileInfo::exists(TranslationResultDeletion::receiptPath(output)));
    EXPECT_EQ(controller->lastSummary(), u"Translated 1/1 ✓"_qs) << notes.join(u" | "_qs).toStdString();
    EXPECT_TRUE(noteContains(u"Book.epub → Deutsch · glossary: 1 pinned terms"_qs));
    EXPECT_EQ(chapterNotes(), (QStringList{u"chapter 1/3"_qs, u"chapter 2/3"_qs, u"chapter 3/3"_qs}));
    EXPECT_TRUE(noteContains(u"Book.epub → Deutsch · done"_qs));
    int translations = 0;
    for (const ChatRequest& request : engine.recorded()) {
        if (!isTranslation(request))
            continue;
        ++translations;
        EXPECT_TRUE(request.instructions.contains(u"Anna → Annette"_qs));
        EXPECT_FALSE(request.instructions.contains(u"Anna → Анна"_qs)) << "the pre-scan does not override a pinned name";
    }
    EXPECT_GE(translations, 3);
    const QString kept = readText(glossary);
    EXPECT_TRUE(kept.startsWith(u"# names I chose\nAnna = Annette\n"_qs)) << kept.toStdString();

    const size_t sent = engine.recorded().size();
    run(job({book}, {u"de"_qs}));
    EXPECT_EQ(engine.recorded().size(), sent) << "a finished book costs no model request";
    EXPECT_TRUE(noteContains(u"Book.epub → Deutsch · already translated, skipping"_qs));
    EXPECT_EQ(controller->lastSummary(), u"Translated 1/1 ✓"_qs);
}

TEST_F(TranslationEPUBJobTest, AStoppedBookResumesWithTheRemainingChaptersNumberedFromOne)
{
    const QString book = path(u"in/Book.epub"_qs);
    writeBook(book);
    stopWhen = [](const QString& prompt) { return prompt.contains(u"Chapter two"_qs); };
    run(job({book}, {u"de"_qs}));
    EXPECT_TRUE(noteContains(u"Stopped — progress saved, run again to resume"_qs)) << notes.join(u" | "_qs).toStdString();
    EXPECT_EQ(controller->lastSummary(), u"Stopped — 0/1 done. Run again to resume."_qs);
    EXPECT_TRUE(controller->canResume());

    stopWhen = {};
    run(job({book}, {u"de"_qs}));
    EXPECT_EQ(chapterNotes(), (QStringList{u"chapter 1/2"_qs, u"chapter 2/2"_qs}));
    EXPECT_EQ(controller->lastSummary(), u"Translated 1/1 ✓"_qs);
}

TEST_F(TranslationEPUBJobTest, ABookThatCannotBePackedIsWrittenAsPlainText)
{
    const QString book = path(u"in/novel.epub"_qs);
    writeBook(book);
    // The book changes after it was identified (during the name pre-scan):
    // the repacker refuses it, and the text fallback reads it as it is now.
    onRequest = [&](const ChatRequest& request) {
        if (request.instructions.contains(u"preparing a translation glossary"_qs))
            writeBook(book, 96);
        // Eight minutes and more without model output while the fallback
        // waits for the model: the book's watchdog warns.
        if (isTranslation(request) && jobClock.waitForSleepers(1)) {
            jobClock.advance(std::chrono::seconds(541));
            // The warning reaches this thread as a queued note; the model
            // answers only once it is there.
            QM_PUMP_UNTIL(noteContains(u"⚠️ No model data"_qs));
        }
    };
    run(job({book}, {u"de"_qs}));
    const QString text = path(u"in/translate/de/novel.txt"_qs);
    EXPECT_TRUE(readText(text).contains(u"T("_qs)) << notes.join(u" | "_qs).toStdString();
    EXPECT_FALSE(QFileInfo::exists(path(u"in/translate/de/novel.epub"_qs)));
    EXPECT_TRUE(noteContains(u"novel.epub · saved as .txt (EPUB packaging failed: "_qs));
    ASSERT_EQ(controller->state().completedOutputs.size(), 1);
    EXPECT_EQ(controller->state().completedOutputs[0].toLocalFile(), text);
    EXPECT_EQ(controller->lastSummary(), u"Translated 1/1 ✓"_qs);
    EXPECT_TRUE(noteContains(u"⚠️ No model data for 9 min — the local generation may be stalled. Still waiting…"_qs))
        << notes.join(u" | "_qs).toStdString();
}

TEST_F(TranslationEPUBJobTest, ABookIsWrittenInTheFolderOpenedForItWhenALinkReplacesThatFolderMidRun)
{
    // Someone with write access to the shared source folder swaps the
    // language folder for a link while the last chapter is being translated.
    const QString book = path(u"in/Book.epub"_qs);
    writeBook(book);
    const QString elsewhere = path(u"elsewhere"_qs);
    QDir().mkpath(elsewhere);
    bool swapped = false;
    onRequest = [&](const ChatRequest& request) {
        if (swapped || !isTranslation(request) || !request.prompt.contains(u"Chapter three"_qs))
            return;
        swapped = QDir().rename(path(u"in/translate/de"_qs), path(u"in/translate/opened"_qs))
                  && QFile::link(elsewhere, path(u"in/translate/de"_qs));
    };
    run(job({book}, {u"de"_qs}));

    ASSERT_TRUE(swapped);
    EXPECT_EQ(filesUnder(elsewhere), QStringList()) << "nothing is written or removed through the link";
    const QString output = path(u"in/translate/opened/Book.epub"_qs);
    EXPECT_GT(QFileInfo(output).size(), 0) << notes.join(u" | "_qs).toStdString();
    EXPECT_TRUE(QFileInfo::exists(TranslationResultDeletion::completionRecordPath(output)));
    EXPECT_TRUE(QFileInfo::exists(path(u"in/translate/opened/Book.glossary.txt"_qs)));
    EXPECT_EQ(filesUnder(path(u"in/translate/opened"_qs)).filter(u".ostrel-state-"_qs), QStringList())
        << "the finished book's state is removed where it was kept";
}

TEST_F(TranslationEPUBJobTest, AZipBombIsRefusedForGoodAndNotOfferedAgain)
{
    const QString book = path(u"in/bomb.epub"_qs);
    QDir().mkpath(QFileInfo(book).path());
    // Eight mebibytes of spaces deflate some thousand times smaller.
    DocumentRepacker::writeZipArchive(
        {{u"mimetype"_qs, "application/epub+zip", true},
         {u"META-INF/container.xml"_qs,
          "<container><rootfiles><rootfile full-path=\"ch1.xhtml\"/></rootfiles></container>"},
         {u"ch1.xhtml"_qs, "<html><body><p>" + QByteArray(8 * 1024 * 1024, ' ') + "</p></body></html>"}},
        book);
    run(job({book}, {u"de"_qs}));
    EXPECT_EQ(controller->note(), u"Done · 0/1 translated · 1 refused for safety"_qs) << notes.join(u" | "_qs).toStdString();
    EXPECT_FALSE(controller->canResume());
    EXPECT_TRUE(controller->lastRunFailed());
    EXPECT_TRUE(noteContains(u"bomb.epub · fallback extraction failed: Unsafe document archive — suspicious compression "
                             u"ratio (possible ZIP bomb)"_qs))
        << notes.join(u" | "_qs).toStdString();
}

} // namespace
} // namespace qm
