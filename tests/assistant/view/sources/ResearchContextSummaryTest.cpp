// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/view/sources/ResearchContextSummary.h"

#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

namespace qm::test {
namespace {

using Mode = AssistantResearchMode;
using Scope = AssistantStore::ResearchScope;

// The library of the panel's cases: two sources, a collection with two of its
// three passages included and one with none, and three chat attachments: a
// research source (the first library source), a plain document and one whose
// research source the library lost.
class ResearchContextSummaryTest : public ::testing::Test {
protected:
    // Built by the member initializers for each test anew, since googletest makes a new fixture
    // object per test. The ids are therefore random and differ between tests, so expectations
    // compare titles and counts and not ids.
    ResearchSource notes = source(QStringLiteral("Field notes"), QStringLiteral("notes.txt"));
    // The title holds only whitespace, so a summary has to fall back to the file name; that is why
    // the cases expect "scan-0041.pdf" for this source.
    ResearchSource blank = source(QStringLiteral("  \n"), QStringLiteral("scan-0041.pdf"));
    // Of the flags true, false, true two are set, which gives the 2 in "2 included saved
    // passages"; changing them changes the English, Russian and Spanish expectations.
    ResearchDossier rivers = collection(QStringLiteral("Rivers"), {true, false, true});
    ResearchDossier excluded = collection(QStringLiteral("Lakes"), {false});
    QUuid asSource = QUuid::createUuid(), plain = QUuid::createUuid(), lostSource = QUuid::createUuid();
    // Not entered in `attachments`, unlike `lostSource`, which has an entry whose research source
    // is missing. The two stand for different losses: this one yields no name, the other the
    // placeholder "Research source".
    QUuid gone = QUuid::createUuid();
    // Left out of `library` on purpose. It is used both as a directly chosen source and as the
    // research source behind `lostSource`.
    QUuid missingSource = QUuid::createUuid();
    ResearchContextSummary::Attachments attachments;
    std::vector<ResearchSource> library;

    // The library and the attachment map are filled here from the members above, so an attachment
    // points at the very id that `notes` carries; the case that counts a source once depends on
    // that match.
    void SetUp() override
    {
        library = {notes, blank};
        attachments[asSource] = attachment(asSource, QStringLiteral("field-notes.txt"), notes.id);
        attachments[plain] = attachment(plain, QStringLiteral("letter.txt"), std::nullopt);
        attachments[lostSource] = attachment(lostSource, QStringLiteral("old.txt"), missingSource);
    }
    // The language lives in the shared user defaults and outlasts the fixture. Without this reset
    // a test that ends in Russian would leave that language to later tests, whose expected texts
    // are English. TearDown also runs after a failed expectation.
    void TearDown() override { UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs); }

    static ResearchSource source(const QString& title, const QString& name)
    {
        ResearchSource made;
        made.id = QUuid::createUuid();
        made.displayName = name;
        made.bibliography.title = title;
        return made;
    }
    // Makes one passage per flag, in order; only the inclusion flag differs in meaning between
    // them, so the counts come from the flags alone.
    static ResearchDossier collection(const QString& title, std::vector<bool> included)
    {
        ResearchDossier dossier;
        dossier.id = QUuid::createUuid();
        dossier.title = title;
        for (bool in : included) {
            ResearchEvidence passage;
            passage.id = QUuid::createUuid();
            passage.isIncluded = in;
            dossier.evidence.push_back(passage);
        }
        return dossier;
    }
    // A `source` of nullopt makes a plain document; an id makes the attachment stand for that
    // research source, whether or not the library holds it.
    static AssistantAttachmentContext attachment(const QUuid& id, const QString& name, std::optional<QUuid> source)
    {
        AssistantAttachmentContext context;
        context.attachment.id = id;
        context.attachment.displayName = name;
        context.attachment.researchSourceID = source;
        return context;
    }
    // Both collections are always handed over, so a test picks one by the dossier id in its scope,
    // and an unknown id means a collection that can't be found. Each call builds a new summary
    // from the current members.
    ResearchContextSummary summary(const Scope& scope, const QString& draft = QString()) const
    {
        return ResearchContextSummary(scope, attachments, library, {rivers, excluded}, draft);
    }
    // The defaults describe a request without attachments or collection in automatic mode, so a
    // case spells out only what it is about.
    static Scope scope(std::vector<QUuid> sources, std::vector<QUuid> attachmentIDs = {}, Mode mode = Mode::automatic,
                       std::optional<QUuid> dossier = std::nullopt)
    {
        Scope made;
        made.sourceIDs = std::move(sources);
        made.attachmentIDs = std::move(attachmentIDs);
        made.mode = mode;
        made.dossierID = dossier;
        return made;
    }
};

TEST_F(ResearchContextSummaryTest, NamesAndCountsWhatTheRequestReads)
{
    const QString collect = u"Finds and saves passages from the complete selected text."_qs;
    const QString automatic = u"Ask any question about these sources. Quillmarsh chooses how to answer it."_qs;
    const QString analyze = u"Uses only the included passages in this collection and their saved notes."_qs;
    const QString counting = u"Exact counts use the complete selected text."_qs;
    // A question that asks for an exact count. With this draft the description changes to the
    // counting text in both the analyze and the collect case, while the task name stays that of
    // the mode.
    const QString countDraft = u"How many times does the word river appear in these texts?"_qs;
    struct Case {
        const char* name;
        Scope scope;
        QString draft;
        QString summary;
        QString scopeText;
        QString description;
        QString collectionLine;
        QString taskName;
    };
    // Fields left as {} are null strings and compare equal to empty ones, so they mean "no text".
    // Counting goes by distinct source: `notes` plus `asSource` is one source and reads "complete
    // source text", while `notes` plus `gone` is two, though only one has a name. When analysing,
    // the scope counts passages (2 for `rivers`), but a counting draft turns it back to the
    // selected sources.
    const Case cases[] = {
        {"one source", scope({notes.id}), {}, u"Field notes"_qs, u"Scope: complete source text"_qs, automatic, {}, {}},
        {"two sources, a blank title named by its file", scope({notes.id, blank.id}, {}, Mode::collect), {},
         u"Field notes · scan-0041.pdf"_qs, u"Scope: all 2 selected sources"_qs, collect, {}, u"Find and save passages"_qs},
        {"nothing countable", scope({}), {}, {}, u"Scope: all 0 selected sources"_qs, automatic, {}, {}},
        {"a source chosen directly and through an attachment counts once", scope({notes.id}, {asSource}), {},
         u"Field notes"_qs, u"Scope: complete source text"_qs, automatic, {}, {}},
        {"a lost attachment counts but has no name", scope({notes.id}, {gone}), {}, u"Field notes"_qs,
         u"Scope: all 2 selected sources"_qs, automatic, {}, {}},
        {"a plain attachment is named and counted", scope({}, {plain, asSource}), {}, u"Field notes · letter.txt"_qs,
         u"Scope: all 2 selected sources"_qs, automatic, {}, {}},
        {"a source the library lost", scope({missingSource, notes.id}), {}, u"Research source · Field notes"_qs,
         u"Scope: all 2 selected sources"_qs, automatic, {}, {}},
        {"an attachment whose source the library lost", scope({}, {lostSource}), {}, u"Research source"_qs,
         u"Scope: complete source text"_qs, automatic, {}, {}},
        {"analysing a collection", scope({notes.id}, {}, Mode::analyze, rivers.id), {}, u"Field notes"_qs,
         u"Scope: 2 included saved passages"_qs, analyze, u"Collection: Rivers"_qs, u"Analyze saved passages"_qs},
        {"analysing, then asking for a count", scope({notes.id, blank.id}, {}, Mode::analyze, rivers.id), countDraft,
         u"Field notes · scan-0041.pdf"_qs, u"Scope: all 2 selected sources"_qs, counting, u"Collection: Rivers"_qs,
         u"Analyze saved passages"_qs},
        {"analysing without a collection", scope({notes.id}, {}, Mode::analyze, QUuid::createUuid()), {},
         u"Field notes"_qs, u"Scope: 0 included saved passages"_qs, analyze, {}, u"Analyze saved passages"_qs},
        {"collecting, the collection line only analyses", scope({notes.id}, {}, Mode::collect, rivers.id), countDraft,
         u"Field notes"_qs, u"Scope: complete source text"_qs, counting, {}, u"Find and save passages"_qs},
    };
    for (const Case& test : cases) {
        // Adds the case name to a failure, which otherwise would show only the shared line of the
        // loop.
        SCOPED_TRACE(test.name);
        const ResearchContextSummary made = summary(test.scope, test.draft);
        EXPECT_EQ(made.sourceSummary(), test.summary);
        EXPECT_EQ(made.scopeText(), test.scopeText);
        EXPECT_EQ(made.modeDescription(), test.description);
        EXPECT_EQ(made.collectionLine(), test.collectionLine);
        EXPECT_EQ(made.taskName(), test.taskName);
    }
}

// The mode stays automatic throughout, so the offer has to follow from the collection and not from
// analysis being chosen already. Two of three included passages suffice; a collection with none,
// an unknown id and no collection at all each refuse it.
TEST_F(ResearchContextSummaryTest, AnalysisIsOfferedOnlyForACollectionWithAnIncludedPassage)
{
    EXPECT_TRUE(summary(scope({}, {}, Mode::automatic, rivers.id)).canAnalyze());
    EXPECT_FALSE(summary(scope({}, {}, Mode::automatic, excluded.id)).canAnalyze());
    EXPECT_FALSE(summary(scope({}, {}, Mode::automatic, QUuid::createUuid())).canAnalyze());
    EXPECT_FALSE(summary(scope({})).canAnalyze());
}

// Numbers choose the word form: in Russian 2 takes "фрагмента" and 0 takes "фрагментов". A single
// source has its own sentence without a number.
TEST_F(ResearchContextSummaryTest, CountedTextsTakeTheFormsOfTheInterfaceLanguage)
{
    struct Case {
        const char* language;
        Scope scope;
        QString scopeText;
    };
    // Ids the library doesn't hold. They still count: two known sources and three of these make
    // the 5 in the Spanish case.
    const QUuid more[] = {QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid()};
    const Case cases[] = {
        {"ru", scope({notes.id}), u"Охват: полный текст источника"_qs},
        {"ru", scope({notes.id, blank.id}), u"Охват: все выбранные источники (2)"_qs},
        {"es", scope({notes.id, blank.id, more[0], more[1], more[2]}), u"Alcance: todas las fuentes elegidas (5)"_qs},
        {"ru", scope({notes.id}, {}, Mode::analyze, rivers.id), u"Охват: 2 включённых сохранённых фрагмента"_qs},
        {"es", scope({notes.id}, {}, Mode::analyze, rivers.id), u"Alcance: 2 fragmentos guardados incluidos"_qs},
        {"ru", scope({notes.id}, {}, Mode::analyze, QUuid::createUuid()), u"Охват: 0 включённых сохранённых фрагментов"_qs},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.language);
        // Set before the summary is built, so that both its construction and its text happen under
        // the case's language.
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QString::fromLatin1(test.language));
        EXPECT_EQ(summary(test.scope).scopeText(), test.scopeText);
    }
    // The placeholder for a lost source is translated too, unlike titles and file names, which are
    // user data.
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"ru"_qs);
    EXPECT_EQ(summary(scope({missingSource})).sourceSummary(), u"Источник исследования"_qs);
}

} // namespace
} // namespace qm::test
