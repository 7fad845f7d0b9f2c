// SPDX-License-Identifier: GPL-3.0-or-later
// The source reader without a screen (its header, finding, chapters and
// saving a selected range) and its text rows, whose positions are exact
// UTF-16 offsets into the whole text, also as a text item counts them.
#include "research/view/ResearchWorkspaceFixture.h"

#include "harness/ViewHarness.h"
#include "research/view/ResearchSourceReader.h"
#include "research/view/ResearchSourceTextChunks.h"

#include "support/EventLoop.h"

#include <QQuickItem>
#include <QSignalSpy>

#include <gmock/gmock.h>

namespace qm::test {
namespace {

// CRLF and LF line ends, an emoji (two units), a combining mark, a blank line
// and a lone CR inside a line.
const QString mixedText = u"Caf\u0065\u0301 by the marsh\r\nA heron \U0001F426 stood\n\nre\rds"_qs;

// In the mixed text row 0 is 18 units long, and its line break takes offsets 18 and 19. Row 1 runs
// from 20 to 36, the blank row sits at 37, and the last row from 38 to 43. The combining mark
// counts as one unit and the emoji as two, and the lone CR stays inside its row.
TEST(ResearchSourceTextChunksTest, RowsHoldTheLinesAndMapEveryOffsetBothWays)
{
    ResearchSourceTextChunks chunks(mixedText);
    QStringList rows;
    for (int i = 0; i < chunks.count(); ++i)
        rows << chunks.data(chunks.index(i), ResearchSourceTextChunks::TextRole).toString();
    EXPECT_EQ(rows, (QStringList{u"Caf\u0065\u0301 by the marsh"_qs, u"A heron \U0001F426 stood"_qs, QString(),
                                 u"re\rds"_qs}));
    // Every offset that is not inside a line break lands on its row and back.
    for (qint64 offset = 0; offset <= mixedText.size(); ++offset) {
        const int row = chunks.chunkAt(offset);
        // An offset equal to the row's end passes this check and is tested, such as 18 in row 0.
        // Offset 19 belongs to row 0 but has no position in it.
        if (offset > chunks.chunkStart(row) + chunks.chunkLength(row))
            continue; // inside "\r\n" or at its "\n"
        EXPECT_EQ(chunks.textOffset(row, chunks.rowPosition(row, offset)), offset) << offset;
    }
    EXPECT_EQ(chunks.chunkAt(mixedText.indexOf(u"A heron"_qs)), 1);
    // Row 1 ends at 36, where the blank line's breaks begin, so position 1000 comes back as 36.
    EXPECT_EQ(chunks.textOffset(1, 1000), mixedText.indexOf(u"\n\n"_qs)); // clamped to the row's end
}

TEST(ResearchSourceTextChunksTest, ALongLineIsCutAtASpaceAndNeverInsideAPair)
{
    const qint64 longest = ResearchSourceTextChunks::longestChunk;
    struct Case {
        const char* name;
        QString text;
    };
    // In the second text the emoji's first half is the last unit that would fit in a full chunk,
    // so a cut at the limit would split the pair. The third text has no space to cut at, which
    // forces cuts inside the word.
    for (const Case& c : {Case{"words", u"heron "_qs.repeated(1000)},
                          Case{"no spaces", QString(longest - 1, u'a') + u"\U0001F426"_qs + QString(10, u'b')},
                          Case{"one long word", QString(longest * 3 + 7, u'x')}}) {
        ResearchSourceTextChunks chunks(c.text);
        QString joined;
        for (const auto& chunk : chunks.chunks()) {
            EXPECT_LE(chunk.length, longest) << c.name;
            const QString piece = c.text.mid(chunk.start, chunk.length);
            EXPECT_FALSE(!piece.isEmpty() && piece.back().isHighSurrogate()) << c.name;
            // These texts have no line breaks, so the chunks put together must give back the text
            // without a gap or an overlap.
            joined += piece;
        }
        EXPECT_EQ(joined, c.text) << c.name;
        // Without a second chunk no cut was made, and the checks above would prove nothing.
        EXPECT_GT(chunks.count(), 1) << c.name;
    }
    ResearchSourceTextChunks words(u"heron "_qs.repeated(1000));
    // The cut falls after a space, which stays at the end of the earlier row, so no unit is lost
    // between rows.
    EXPECT_TRUE(words.data(words.index(0), ResearchSourceTextChunks::TextRole).toString().endsWith(u' '));
}

// A text item counts a row's positions as the row's UTF-16 units: a range over
// the emoji and the combining mark selects exactly those units, and the
// item's selection reads back as the same offsets.
TEST(ResearchSourceTextChunksTest, ATextItemSelectsARowsUnitsExactly)
{
    ResearchSourceTextChunks chunks(mixedText);
    ViewHarness harness;
    // The row text is a required property, so it is handed over when the item is created. The
    // plain text format keeps the item from reading the text as markup, which could change its
    // positions.
    const QByteArray source = "import QtQuick\nTextEdit { required property string row; text: row; "
                              "textFormat: TextEdit.PlainText; readOnly: true }";
    // Row 2 is the blank line and has nothing to select.
    for (int row : {0, 1, 3}) {
        const QString text = chunks.data(chunks.index(row), ResearchSourceTextChunks::TextRole).toString();
        QQuickItem* edit = harness.loadSource(source, {{u"row"_qs, text}});
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->property("length").toInt(), text.size()) << row;
        for (int start = 0; start < text.size(); ++start) {
            // A window of up to three units slides over the row and is cut at its end. In the
            // five-unit last row, start 3 gives 3 to 5.
            const int end = std::min<int>(start + 3, text.size());
            QMetaObject::invokeMethod(edit, "select", Q_ARG(int, start), Q_ARG(int, end));
            // The item reads a lone CR as a line end; it still counts it as one position.
            EXPECT_EQ(edit->property("selectedText").toString(), text.mid(start, end - start).replace(u'\r', u'\n'))
                << row << " " << start;
            // The item's positions count from the start of the row. Position 8 in row 1, where the
            // emoji begins, is 20 + 8 = 28 in the whole text.
            EXPECT_EQ(chunks.textOffset(row, edit->property("selectionStart").toInt()), chunks.chunkStart(row) + start);
            EXPECT_EQ(chunks.textOffset(row, edit->property("selectionEnd").toInt()), chunks.chunkStart(row) + end);
        }
    }
}

class ResearchSourceReaderTest : public ResearchWorkspaceFixture {
protected:
    // Call it before the workspace exists, so that the store finds the source when it loads.
    ResearchSource saveSource(const QString& text)
    {
        ResearchSource source = sourceNumbered(4, text);
        repository->saveSource(source);
        return source;
    }
    // The reader over `source` in a workspace with `research` selected.
    ResearchSourceReader& openReader(const ResearchSource& source, std::optional<ResearchModal::Range> range = {})
    {
        // A test that has already made its workspace and selected a research keeps both; otherwise
        // the workspace is made here.
        if (!workspace)
            makeWorkspace();
        workspace->sheet()->setModal(ResearchModal::reader(source.id, range));
        EXPECT_NE(workspace->sheet()->sourceReader(), nullptr);
        // There is no view to announce that the reader has appeared, so the call is made by hand.
        // It is what reveals an initial range.
        workspace->sheet()->sourceReader()->appear();
        return *workspace->sheet()->sourceReader();
    }
};

TEST_F(ResearchSourceReaderTest, TheHeaderNamesTheSourceOnce)
{
    // The readers below are built directly over the store, so no workspace or sheet is needed.
    makeStore(dependencies());
    struct Case {
        QString title;
        QString author;
        QString language;
        QString shownTitle;
        bool showsName;
        QString byline;
    };
    // A blank title falls back to the file name, and a title equal to the file name does not make
    // it appear twice. Only "Marsh Birds" differs, so only there is the file name shown as well.
    // The byline joins the author and language that are present, with no separator when one is
    // empty.
    for (const Case& c : {Case{QString(), QString(), QString(), u"notes.txt"_qs, false, QString()},
                          Case{u"  \n"_qs, u"A. Reed"_qs, QString(), u"notes.txt"_qs, false, u"A. Reed"_qs},
                          Case{u"notes.txt"_qs, QString(), u"en"_qs, u"notes.txt"_qs, false, u"en"_qs},
                          Case{u" Marsh Birds "_qs, u"A. Reed"_qs, u"en"_qs, u"Marsh Birds"_qs, true, u"A. Reed · en"_qs}}) {
        ResearchSource source = sourceNumbered(4, u"text"_qs);
        source.displayName = u"notes.txt"_qs;
        source.bibliography.title = c.title;
        source.bibliography.author = c.author;
        source.bibliography.language = c.language;
        ResearchSourceReader reader(*store, source, std::nullopt, {});
        EXPECT_EQ(reader.title(), c.shownTitle);
        EXPECT_EQ(reader.showsDisplayName(), c.showsName);
        EXPECT_EQ(reader.byline(), c.byline);
        EXPECT_FALSE(reader.hasOriginal());
        EXPECT_TRUE(reader.extractionNotes().isEmpty());
        EXPECT_TRUE(reader.sectionItems().isEmpty());
    }
}

TEST_F(ResearchSourceReaderTest, FindNextWrapsAndNoMatchStaysUntilALaterMatch)
{
    const ResearchSource source = saveSource(u"Marsh one, MARSH two, marsh three."_qs);
    ResearchSourceReader& reader = openReader(source);
    QSignalSpy reveals(&reader, &ResearchSourceReader::revealRequested);
    reader.setFindTerm(u"marsh"_qs);
    std::vector<qint64> starts;
    // There are three matches, at 0, 11 and 22, so the fourth call has to wrap round to 0. Case is
    // ignored, as the match at 11 shows.
    for (int i = 0; i < 4; ++i) {
        reader.findNext();
        starts.push_back(reader.selectionStart());
        EXPECT_EQ(reader.selection().length, 5);
    }
    EXPECT_EQ(starts, (std::vector<qint64>{0, 11, 22, 0}));
    EXPECT_EQ(reveals.size(), 4);
    EXPECT_TRUE(reveals.back().at(0).toBool()); // a found range takes the keyboard

    reader.setFindTerm(u"heron"_qs);
    // A search without a match clears found() but leaves the selection where it was.
    reader.findNext();
    EXPECT_FALSE(reader.found());
    EXPECT_EQ(reader.selectionStart(), 0); // unchanged
    reader.setFindTerm(QString());
    EXPECT_FALSE(reader.found());
    reader.findNext(); // an empty term does nothing
    EXPECT_FALSE(reader.found());
    // A selection ending at the end of the text searches from the beginning.
    reader.selectFromText(source.text.size() - 6, source.text.size());
    reader.setFindTerm(u"THREE"_qs);
    reader.findNext();
    EXPECT_TRUE(reader.found());
    // The selection covers "three." from 28 to 34, the end of the text. Nothing follows it, so the
    // match at 28 is reached by starting over from the beginning.
    EXPECT_EQ(reader.selectionStart(), source.text.indexOf(u"three"_qs));
}

TEST_F(ResearchSourceReaderTest, AChapterSelectsItsFirstCharacterAndAnUntitledOneIsNumbered)
{
    ResearchSource source = sourceNumbered(4, u"Chapter one text. Chapter two text."_qs);
    const qint64 end = source.text.size();
    // The first sentence with its space is 18 units, so the second section starts at 18. The third
    // is empty and sits at the very end of the text, where there is no character to select and no
    // locator to show.
    source.sections = {ResearchSourceSection{u"One"_qs, 0, 18, std::nullopt, std::nullopt},
                       ResearchSourceSection{u"Two"_qs, 18, end, 12, std::nullopt},
                       ResearchSourceSection{QString(), end, end, std::nullopt, std::nullopt}};
    repository->saveSource(source);
    ResearchSourceReader& reader = openReader(source);
    const QVariantList items = reader.sectionItems();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].toMap().value(u"label"_qs).toString(), u"One"_qs);
    EXPECT_EQ(items[1].toMap().value(u"label"_qs).toString(), u"Page 12 · Two"_qs);
    EXPECT_EQ(items[2].toMap().value(u"label"_qs).toString(), u"3"_qs); // the locator names nothing there
    reader.goToSection(1);
    // Only one unit is selected, not the chapter: enough to place the reader and to give the
    // locator a range.
    EXPECT_EQ(reader.selection(), (ResearchModal::Range{18, 1}));
    EXPECT_EQ(reader.locator(), u"Page 12 · Two"_qs);
    reader.goToSection(2);
    // No unit follows the end, so the length drops to 0 instead of reaching past the text.
    EXPECT_EQ(reader.selection(), (ResearchModal::Range{end, 0}));
    EXPECT_EQ(reader.locator(), QString());
}

TEST_F(ResearchSourceReaderTest, TheInitialRangeIsShownAndOneOutsideTheTextChangesNothing)
{
    const ResearchSource source = saveSource(u"A heron \U0001F426\u0301 stood."_qs);
    makeWorkspace();
    // The sheet is used directly here instead of openReader(), so that the spy is connected before
    // appear() sends its signal. The range starts at the emoji's offset 8 and takes its two units
    // and the combining mark.
    workspace->sheet()->setModal(ResearchModal::reader(source.id, ResearchModal::Range{8, 3}));
    ResearchSourceReader& reader = *workspace->sheet()->sourceReader();
    QSignalSpy reveals(&reader, &ResearchSourceReader::revealRequested);
    reader.appear();
    EXPECT_EQ(reader.selection(), (ResearchModal::Range{8, 3}));
    ASSERT_EQ(reveals.size(), 1);
    EXPECT_TRUE(reveals.front().at(0).toBool());
    EXPECT_EQ(source.text.mid(reader.selectionStart(), 3), u"\U0001F426\u0301"_qs);

    // The first range would end at 110, far past the text, and the second starts before it. Both
    // are ignored without a reveal.
    reader.setSelection({10, 100});
    reader.setSelection({-1, 0});
    EXPECT_EQ(reader.selection(), (ResearchModal::Range{8, 3}));
    EXPECT_EQ(reveals.size(), 1);
    // The researcher's own selection only comes back.
    reader.selectFromText(5, 2);
    // Start and end came in reverse, 5 then 2, as when selecting backwards. The range is put in
    // order: start 2, length 3.
    EXPECT_EQ(reader.selection(), (ResearchModal::Range{2, 3}));
    EXPECT_EQ(reveals.size(), 1);
}

TEST_F(ResearchSourceReaderTest, SavingAddsAMissingSourceFirstAndASecondSaveIsRefusedByTheStore)
{
    saveMarshSources();
    const ResearchSource other = saveSource(u"Reeds and herons by the water."_qs);
    // Only the first source belongs to this research, so saving a passage from the other one has
    // to add that source too.
    const ResearchDossier dossier = saveDossier(u"Marsh"_qs, u"marsh"_qs, {first});
    makeWorkspace();
    store->setSelectedDossierID(dossier.id);
    pump();
    ResearchSourceReader& reader = openReader(other);
    EXPECT_TRUE(reader.showsSavingBlock());
    EXPECT_FALSE(reader.canSave()); // nothing selected
    // Units 10 to 16 are the word "herons", the quote expected in the stored passage.
    reader.selectFromText(10, 16);
    EXPECT_TRUE(reader.canSave());
    reader.setManualNote(u"tall birds"_qs);
    reader.saveSelectedPassage();
    ASSERT_TRUE(QM_PUMP_UNTIL(reader.saved()));
    EXPECT_EQ(reader.manualNote(), QString());
    // Read from the saved dossier, so the source and the passage are known to have been written.
    const ResearchDossier stored = storedDossier(dossier.id);
    EXPECT_THAT(stored.sourceIDs, ::testing::Contains(other.id));
    ASSERT_EQ(stored.evidence.size(), 1u);
    EXPECT_EQ(stored.evidence.front().quote, u"herons"_qs);
    EXPECT_EQ(stored.evidence.front().note, u"tall birds"_qs);

    // The same range again: the store's own message, and nothing saved.
    reader.selectFromText(10, 15);
    // Leaving the range and taking it again resets saved() before the second save, so that finding
    // it false afterwards can only mean that the save did not go through.
    reader.selectFromText(10, 16);
    EXPECT_FALSE(reader.saved());
    reader.setManualNote(u"kept"_qs);
    reader.saveSelectedPassage();
    ASSERT_TRUE(QM_PUMP_UNTIL(!store->isBusy() && !reader.errorMessage().isEmpty()));
    EXPECT_FALSE(reader.saved());
    // The reader has a message of its own for a range it could not save; the store's reason must
    // be shown in its place.
    EXPECT_NE(reader.errorMessage(), QString::fromLatin1(ResearchSourceReader::unsavedRangeMessage));
    // The note is cleared only after a successful save, so a refusal does not cost the researcher
    // the text.
    EXPECT_EQ(reader.manualNote(), u"kept"_qs);
    EXPECT_EQ(storedDossier(dossier.id).evidence.size(), 1u);
}

TEST_F(ResearchSourceReaderTest, ANoteEditedDuringTheSaveStaysAndWithoutAResearchNothingIsOffered)
{
    const ResearchSource source = saveSource(u"Reeds and herons by the water."_qs);
    const ResearchDossier dossier = saveDossier(u"Marsh"_qs, u"marsh"_qs, {source});
    makeWorkspace();
    store->setSelectedDossierID(std::nullopt);
    pump();
    // The same reader stays open while the selected research changes below, and its saving block
    // follows the store.
    ResearchSourceReader* reader = &openReader(source);
    EXPECT_FALSE(reader->showsSavingBlock());

    store->setSelectedDossierID(dossier.id);
    pump();
    EXPECT_TRUE(reader->showsSavingBlock());
    reader->selectFromText(0, 5);
    reader->setManualNote(u"first"_qs);
    reader->saveSelectedPassage();
    // The event loop has not turned since the save was asked for, so the note changes while the
    // save is pending. The save keeps the text it was started with, "first", and the newer text
    // must not be cleared when it ends.
    reader->setManualNote(u"changed meanwhile"_qs);
    ASSERT_TRUE(QM_PUMP_UNTIL(reader->saved()));
    EXPECT_EQ(reader->manualNote(), u"changed meanwhile"_qs);
    EXPECT_EQ(storedDossier(dossier.id).evidence.front().note, u"first"_qs);
    // Any new selection hides "Passage saved".
    reader->selectFromText(0, 4);
    EXPECT_FALSE(reader->saved());
}

TEST_F(ResearchSourceReaderTest, ReadInFullSourceOpensTheReaderOnExactlyThePassage)
{
    const ResearchDossier dossier = savedDossier(2);
    makeWorkspace();
    store->setSelectedDossierID(dossier.id);
    pump();
    // The second passage is used, so a reader that merely opened on the first would be noticed.
    const ResearchEvidence& e = dossier.evidence[1];
    workspace->sheet()->openPassageInSource(e.id.toString());
    EXPECT_EQ(workspace->sheet()->modalKind(), u"reader"_qs);
    ASSERT_NE(workspace->sheet()->sourceReader(), nullptr);
    workspace->sheet()->sourceReader()->appear();
    // Passages store a start and an end, while the reader's range is a start and a length, hence
    // the subtraction.
    EXPECT_EQ(workspace->sheet()->sourceReader()->selection(),
              (ResearchModal::Range{e.startUTF16Offset, e.endUTF16Offset - e.startUTF16Offset}));
    workspace->sheet()->sourceReader()->done();
    EXPECT_EQ(workspace->sheet()->modalKind(), QString());

    // A new random id belongs to no source, so the sheet stays closed.
    workspace->sheet()->openSourceReader(QUuid::createUuid().toString());
    EXPECT_EQ(workspace->sheet()->modalKind(), QString()); // no such source
}

TEST_F(ResearchSourceReaderTest, AFindHitOpensTheReaderOnExactlyTheHit)
{
    saveMarshSources();
    const ResearchDossier dossier = saveDossier(u"Marsh"_qs, u"marsh"_qs, {first, second});
    makeWorkspace();
    store->setSelectedDossierID(dossier.id);
    pump();
    workspace->counts()->setTerm(u"marsh"_qs);
    workspace->counts()->findOccurrences();
    ASSERT_TRUE(QM_PUMP_UNTIL(!workspace->find()->isSearching()));
    ASSERT_TRUE(workspace->find()->hasSearchPage());
    // The second hit is opened below, so there must be at least two.
    ASSERT_GE(workspace->find()->searchPage()->matches.size(), 2u);
    const ResearchTextSearch::Match hit = workspace->find()->searchPage()->matches[1];
    workspace->find()->openSearchMatch(hit.id);
    ASSERT_NE(workspace->sheet()->sourceReader(), nullptr);
    ResearchSourceReader& reader = *workspace->sheet()->sourceReader();
    reader.appear();
    EXPECT_EQ(reader.source().id, hit.sourceID);
    // The hit's end is turned into a length, and the reader must select that range in the source
    // the hit names.
    EXPECT_EQ(reader.selection(), (ResearchModal::Range{hit.startUTF16Offset, hit.endUTF16Offset - hit.startUTF16Offset}));
    // The search ignores case, so the text is lowered before it is compared.
    EXPECT_EQ(reader.source().text.mid(reader.selectionStart(), 5).toLower(), u"marsh"_qs);
}

} // namespace
} // namespace qm::test
