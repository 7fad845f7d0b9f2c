// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantCitationSourceOpening.h"
#include "AssistantCitationStripModel.h"
#include "CitationFixtures.h"
#include "FakeSourceOpener.h"
#include "ResearchStoredCopyLookup.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"

#include "support/EventLoop.h"
#include "base/WorkPool.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <map>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qm::test {
namespace {

using Kind = AssistantRAGSource::Kind;
using State = AssistantCitationSourceState;

// The same bytes are written to disk and hashed for the digests. They begin with a PDF header, so
// the content agrees with the .pdf name until a test overwrites it.
const QByteArray pdf = "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer\n%%EOF\n";

// A document attached to the chat, still at its path on disk.
struct AttachedDocument {
    // Declared before `path`, whose initializer uses it. The directory is deleted with this
    // struct, so the struct has to outlive any look at its file.
    QTemporaryDir dir;
    QString path = dir.filePath(u"report.pdf"_qs);
    AssistantRAGCitation cited = citation(Kind::document, u"report.pdf"_qs);
    AssistantCitationSourceInputs inputs;

    AttachedDocument()
    {
        // EXPECT and not ASSERT, because ASSERT returns from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(writeBytes(path, pdf));
        // A fresh id for each instance lets one test hold two attached documents without mixing up
        // their digests.
        cited.attachmentID = QUuid::createUuid();
        cited.externalID = path;
        // The saved digest and the current one start out equal, so the citation reads available
        // once its file is accepted. Tests then change either the file or the inputs.
        cited.contentDigest = hexDigest(pdf);
        inputs.attachmentDigests.insert(*cited.attachmentID, hexDigest(pdf));
    }
};

// Meant for QM_PUMP_UNTIL after a call that starts a look at the files. States read before this
// holds may still lack a file verdict.
bool checked(const AssistantCitationStripModel& strip)
{
    return strip.fileChecks().pending() == 0;
}

TEST(AssistantCitationStrip, AFileReplacedByAScriptReadsChangedAndIsNeverOpened)
{
    AttachedDocument attached;
    FakeSourceOpener opener;
    WorkPool opens;
    // The opening keeps working with `opener` and `opens`, so both are declared first and
    // destroyed after it. The two empty arguments mean there is no stored copy to look up and no
    // library to open items in.
    AssistantCitationSourceOpening opening(opener, opens, {}, {});
    WorkPool work;
    AssistantCitationStripModel strip;
    strip.setWork(&work);
    strip.setOpenAction([&](const AssistantRAGCitation& c) { opening.open(c, attached.inputs); });
    strip.setCitations({attached.cited}, AssistantCitationStripModel::checkedVersion);
    strip.setInputs(attached.inputs);
    // Wait for the first look to finish, or the state below would not yet include its verdict.
    ASSERT_TRUE(QM_PUMP_UNTIL(checked(strip)));
    ASSERT_EQ(strip.presentations().at(0).state, State::available);
    EXPECT_TRUE(strip.presentations()[0].canOpen);

    // The same name now holds a script; the chat's own copy still matches.
    ASSERT_TRUE(writeBytes(attached.path, "#!/bin/sh\necho gotcha\n"));
    // Neither the citation nor the inputs have changed since the first look, so only a new look at
    // the file, started by this selection, can bring out the script.
    strip.select(0);
    ASSERT_TRUE(QM_PUMP_UNTIL(checked(strip)));
    EXPECT_EQ(strip.presentations()[0].state, State::changed);
    // The digests still match, but the rejected file alone makes the source changed and takes away
    // the way to open it.
    EXPECT_FALSE(strip.inspector()->canOpen());
    EXPECT_EQ(strip.inspector()->noticeTitle(), u"Source changed since this answer"_qs);
    EXPECT_EQ(strip.data(strip.index(0), AssistantCitationStripModel::SymbolRole), u"clock.arrow.circlepath"_qs);
    // Called although canOpen() is false. The check of `opener.opened` at the end covers this call
    // too.
    strip.inspector()->openSource();

    // Even a host that calls the action straight away opens nothing.
    QSignalSpy finished(&opening, &AssistantCitationSourceOpening::finished);
    // Goes around the strip and its verdicts, so the opening has to look at the file by itself. It
    // reports false through finished() and hands nothing to the opener.
    opening.open(attached.cited, attached.inputs);
    ASSERT_TRUE(QM_PUMP_UNTIL(finished.count() == 1));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_THAT(opener.opened, ::testing::IsEmpty());
}

TEST(AssistantCitationStrip, OpeningPrefersTheStoredCopyAndChecksTheFileAtEveryClick)
{
    AttachedDocument attached;
    const QString stored = attached.dir.filePath(u"original-copy.pdf"_qs);
    ASSERT_TRUE(writeBytes(stored, pdf));
    FakeSourceOpener opener;
    std::vector<QUuid> asked;
    std::vector<QUuid> libraryOpened;
    WorkPool opens;
    // The lookup answers at once with a path and the library callback only records the id, so the
    // test can tell which of the three ways a source took.
    AssistantCitationSourceOpening opening(
        opener, opens,
        [&](const QUuid& id, std::function<void(std::optional<QString>)> done) {
            asked.push_back(id);
            done(stored);
        },
        [&](const QUuid& id) { libraryOpened.push_back(id); });
    QSignalSpy finished(&opening, &AssistantCitationSourceOpening::finished);

    opening.open(attached.cited, attached.inputs);
    ASSERT_TRUE(QM_PUMP_UNTIL(finished.count() == 1));
    // Both files hold the same bytes, so only the path shows that the stored copy was chosen over
    // the cited file.
    EXPECT_EQ(opener.opened, QStringList{stored});
    EXPECT_EQ(asked, std::vector<QUuid>{*attached.cited.attachmentID});

    // The chat's copy no longer matches: nothing opens, not even the stored copy.
    AssistantCitationSourceInputs changed = attached.inputs;
    // Only the current digest in this copy of the inputs differs; the files on disk and the
    // citation stay as they were.
    changed.attachmentDigests[*attached.cited.attachmentID] = u"other"_qs;
    opening.open(attached.cited, changed);
    ASSERT_TRUE(QM_PUMP_UNTIL(finished.count() == 2));
    // Still the one file from the first call.
    EXPECT_EQ(opener.opened.size(), 1);

    // A library item goes to the host; a plain attachment never opens.
    AssistantRAGCitation item = citation(Kind::transcript);
    item.resourceID = QUuid::createUuid();
    item.revision = u"r1"_qs;
    AssistantCitationSourceInputs library;
    library.libraryItemIDs.insert(*item.resourceID);
    library.libraryItemRevisions.insert(*item.resourceID, u"r1"_qs);
    // The revision r1 matches on both sides and no digest is involved, which is enough to pass the
    // item to the library callback.
    opening.open(item, library);
    AssistantRAGCitation image = citation(Kind::imageOCR);
    image.attachmentID = QUuid::createUuid();
    image.contentDigest = u"d"_qs;
    // The digest matches, so the source is available, but an image attachment has no document file
    // to open and the result is false.
    opening.open(image, {.attachmentDigests = {{*image.attachmentID, u"d"_qs}}});
    // Counted without pumping: neither of these two sources needs a look at a file, so both
    // answers have already arrived. The order of the calls gives rows 2 and 3 below.
    ASSERT_EQ(finished.count(), 4);
    EXPECT_TRUE(finished.at(2).at(0).toBool());
    EXPECT_FALSE(finished.at(3).at(0).toBool());
    EXPECT_EQ(libraryOpened, std::vector<QUuid>{*item.resourceID});
    EXPECT_EQ(opener.opened.size(), 1);
}

TEST(AssistantCitationStrip, AnAttachmentsStoredCopyIsTheSavedOriginalOfItsResearchSource)
{
    AttachedDocument attached;
    const QString original = attached.dir.filePath(u"original.pdf"_qs);
    ASSERT_TRUE(writeBytes(original, pdf));
    const QUuid source = QUuid::createUuid();
    const QUuid otherAttachment = QUuid::createUuid();
    // The original is kept as a file URL, while the lookup has to answer with a plain local path.
    std::map<QUuid, QString> originals{{source, QUrl::fromLocalFile(original).toString()}};
    std::vector<QUuid> asked;
    // Two steps chained into one lookup: the first function maps an attachment to its research
    // source, the second fetches that source's original. When the first finds no source, the
    // second must not run.
    const CitationStoredCopyLookup lookup = researchStoredCopyLookup(
        [&](const QUuid& attachment) -> std::optional<QUuid> {
            if (attachment == *attached.cited.attachmentID)
                return source;
            // A random source id that `originals` does not hold, so the second step is asked but
            // finds nothing.
            if (attachment == otherAttachment)
                return QUuid::createUuid();
            return std::nullopt;
        },
        [&](const QUuid& id, std::function<void(std::optional<QString>)> done) {
            asked.push_back(id);
            const auto found = originals.find(id);
            done(found == originals.end() ? std::nullopt : std::optional(found->second));
        });
    // Calls the lookup and returns its answer. The outer optional tells whether the callback ran
    // at all, the inner one whether there is a copy. The callback writes to a local variable, so
    // it has to run before lookup() returns; nothing here waits for it.
    const auto copyOf = [&](const QUuid& attachment) {
        std::optional<std::optional<QString>> answer;
        lookup(attachment, [&](std::optional<QString> path) { answer = path; });
        EXPECT_TRUE(answer.has_value());
        return answer.value_or(std::nullopt);
    };
    EXPECT_EQ(copyOf(*attached.cited.attachmentID), original);
    EXPECT_EQ(copyOf(otherAttachment), std::nullopt); // a source without an original
    EXPECT_EQ(copyOf(QUuid::createUuid()), std::nullopt); // never a research source: not asked
    // Three attachments were looked up, but only the two with a source reached the second step.
    EXPECT_EQ(asked.size(), 2u);
    // A web address is not a local file, so it counts as having no stored copy.
    originals[source] = u"https://example.com/original.pdf"_qs;
    EXPECT_EQ(copyOf(*attached.cited.attachmentID), std::nullopt);

    // Through the opening: the original opens, not the file at the cited path.
    originals[source] = original;
    FakeSourceOpener opener;
    WorkPool opens;
    // The same lookup now serves the opening, with an original given as a plain path instead of a
    // file URL.
    AssistantCitationSourceOpening opening(opener, opens, lookup, {});
    QSignalSpy finished(&opening, &AssistantCitationSourceOpening::finished);
    opening.open(attached.cited, attached.inputs);
    ASSERT_TRUE(QM_PUMP_UNTIL(finished.count() == 1));
    EXPECT_EQ(opener.opened, QStringList{original});
}

TEST(AssistantCitationStrip, ShowsOnlyCheckedAnswersAndOffersOpenOnlyWithAnAction)
{
    AttachedDocument attached;
    const AssistantRAGCitation other = citation(Kind::other, u"Notes"_qs);
    WorkPool work;
    AssistantCitationStripModel strip;
    strip.setWork(&work);
    QSignalSpy citationsChanged(&strip, &AssistantCitationStripModel::citationsChanged);
    // An answer with no version, or with version 2, shows no chips at all, however good its
    // citations are.
    for (const std::optional<qint64> version : {std::optional<qint64>{}, std::optional<qint64>{2}}) {
        strip.setCitations({attached.cited, other}, version);
        EXPECT_FALSE(strip.hasCitations());
        EXPECT_EQ(strip.rowCount(), 0);
    }
    // The same citations with version 3 are shown, which proves that the version alone held them
    // back.
    strip.setCitations({attached.cited, other}, 3);
    strip.setInputs(attached.inputs);
    ASSERT_TRUE(QM_PUMP_UNTIL(checked(strip)));
    EXPECT_EQ(strip.allowedIDs(), (QStringList{attached.cited.id, other.id}));
    EXPECT_EQ(strip.data(strip.index(1), AssistantCitationStripModel::StateRole), u"savedExcerpt"_qs);
    EXPECT_EQ(strip.data(strip.index(0), AssistantCitationStripModel::AccessibleNameRole),
              u"Show source details for report.pdf"_qs);

    // Available, but the host gave no open action (as the Ask bar does).
    strip.select(0);
    EXPECT_EQ(strip.selectedRow(), 0);
    // Two conditions have to meet: the source itself can be opened, and the host supplied an
    // action. Only the first holds here, so the inspector offers nothing.
    EXPECT_TRUE(strip.presentations()[0].canOpen);
    EXPECT_FALSE(strip.canOpenSources());
    EXPECT_FALSE(strip.inspector()->canOpen());
    std::vector<QString> opened;
    // Set while the inspector is already open on row 0, which must pick up the action without a
    // new selection.
    strip.setOpenAction([&](const AssistantRAGCitation& c) { opened.push_back(c.id); });
    EXPECT_TRUE(strip.inspector()->canOpen());
    strip.inspector()->openSource();
    EXPECT_EQ(opened, std::vector<QString>{attached.cited.id});

    // Another chip replaces the inspector; dismissing empties it.
    strip.select(1);
    EXPECT_EQ(strip.inspector()->sourceName(), u"Notes"_qs);
    EXPECT_EQ(strip.inspector()->noticeTitle(), u"Saved with this answer"_qs);
    EXPECT_FALSE(strip.inspector()->canOpen());
    strip.dismiss();
    EXPECT_EQ(strip.selectedRow(), -1);
    EXPECT_FALSE(strip.inspector()->shown());

    // Texts the model composes follow the interface language.
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"ru"_qs);
    // Nothing was set on the strip in between: the text is composed when it is read, in the
    // language of that moment.
    EXPECT_EQ(strip.data(strip.index(0), AssistantCitationStripModel::AccessibleNameRole),
              u"Показать сведения об источнике «report.pdf»"_qs);
    // The setting is shared by the whole test process, so it must go back to English for the tests
    // that follow.
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs);
}

TEST(AssistantCitationStrip, ALookForCitationsNoLongerShownIsDropped)
{
    AttachedDocument first;
    AttachedDocument second;
    WorkPool work;
    AssistantCitationStripModel strip;
    strip.setWork(&work);
    strip.setCitations({first.cited}, 3);
    strip.setCitations({second.cited}, 3); // before the first look could answer
    // Only the second document's digest is given, as only its citation is still shown.
    strip.setInputs(second.inputs);
    ASSERT_TRUE(QM_PUMP_UNTIL(checked(strip)));
    // Lets a late answer of the first look arrive before the verdicts are read. Without it the
    // test could pass just because that answer was still on its way.
    drainMainThread();
    EXPECT_FALSE(strip.fileChecks().verdicts().contains(first.cited.id));
    EXPECT_TRUE(strip.fileChecks().verdicts().contains(second.cited.id));
    EXPECT_EQ(strip.presentations().at(0).state, State::available);
}

TEST(AssistantCitationStrip, CopyPutsTheExcerptAloneOnTheClipboardAndResetsAfterTheFirstCopy)
{
    ManualClock clock;
    WorkPool work;
    // The manual clock makes the reset of the copied mark depend on advance() alone and not on
    // real time.
    AssistantCitationStripModel strip(clock);
    strip.setWork(&work);
    AssistantRAGCitation cited = citation(Kind::other);
    cited.location.page = 3;
    cited.location.startTimeSeconds = 62;
    AssistantRAGCitation empty = citation(Kind::other);
    empty.excerpt = u" \n "_qs;
    strip.setCitations({cited, empty}, 3);
    strip.select(0);
    AssistantCitationInspectorModel& inspector = *strip.inspector();
    // The inspector lists page and time side by side, while the chip label further down has room
    // for the page only.
    EXPECT_EQ(inspector.pageText(), u"3"_qs);
    EXPECT_EQ(inspector.timeText(), u"1:02"_qs);
    EXPECT_EQ(strip.data(strip.index(0), AssistantCitationStripModel::LabelRole), u"Atlas · Page 3"_qs);

    inspector.copyExcerpt();
    // Only the excerpt lands on the clipboard, without source name, page or time.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"The river is 4.5 km wide."_qs);
    EXPECT_TRUE(inspector.copied());
    // The reset has to be asleep on the clock before time moves, or the advance would not count
    // towards its delay.
    ASSERT_TRUE(clock.waitForSleepers(1));
    clock.advance(std::chrono::milliseconds(1000));
    inspector.copyExcerpt(); // a second copy does not move the reset
    // The first reset is still asleep at 1.0 s and the second copy adds its own. Were the delay
    // restarted, the mark would last until 2.5 s instead of 1.5 s.
    ASSERT_TRUE(clock.waitForSleepers(2));
    clock.advance(std::chrono::milliseconds(400));
    // Runs whatever is queued, so a reset that came too early would show in the next check.
    drainMainThread();
    EXPECT_TRUE(inspector.copied()); // 1.4 s after the first copy
    clock.advance(std::chrono::milliseconds(100));
    EXPECT_TRUE(QM_PUMP_UNTIL(!inspector.copied())); // 1.5 s

    // Reopening starts with "Copy excerpt"; an empty excerpt copies nothing.
    inspector.copyExcerpt();
    ASSERT_TRUE(inspector.copied());
    // Changing the chip clears the copied mark at once, without any advance of the clock.
    strip.select(1);
    EXPECT_FALSE(inspector.copied());
    EXPECT_EQ(inspector.excerpt(), QString());
    // A known text goes on the clipboard first, so that a copy of the empty excerpt would be
    // noticed.
    QGuiApplication::clipboard()->setText(u"kept"_qs);
    inspector.copyExcerpt();
    EXPECT_FALSE(inspector.copied());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"kept"_qs);
}

} // namespace
} // namespace qm::test
