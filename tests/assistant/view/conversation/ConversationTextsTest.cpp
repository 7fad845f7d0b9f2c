// SPDX-License-Identifier: GPL-3.0-or-later
// The texts a conversation row shows: tool labels and endings, running tools,
// citation markers, failed research and failure texts in three languages.
#include "assistant/view/conversation/AssistantErrorDisplayText.h"
#include "assistant/view/conversation/AssistantMessageDisplayText.h"
#include "assistant/view/conversation/AssistantToolCatalogue.h"
#include "core/Localization.h"
#include "core/UserFacingErrorText.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "support/FailureCauseCases.h"

#include <gtest/gtest.h>

using namespace qm;

namespace {

// The language and the model-name setting live in the shared UserDefaults::standard(), not in the
// fixture. Each test therefore starts in English, and TearDown puts both settings back so that a
// test ending in Russian, or with names shown, does not affect the next one.
class ConversationTexts : public ::testing::Test {
protected:
    void SetUp() override { language("en"); }
    void TearDown() override
    {
        language("en");
        SettingsKeys::showModelNames.write(UserDefaults::standard(), false);
    }
    // Tests call this in mid-body to switch language. The display texts are worked out on each
    // call, so the same stored message reads differently right after the switch.
    static void language(const char* code)
    {
        SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QString::fromLatin1(code));
    }
    // The parameter order differs from messageDisplayText: the dossier comes last here because
    // fewer tests pass one, but second in the call below.
    static QString shown(const AssistantMessage& message, bool developerMode = false,
                         const std::optional<ResearchDossier>& dossier = std::nullopt)
    {
        return AssistantMessageDisplayText::messageDisplayText(message, dossier, developerMode);
    }
};

// A failure told in words alone, with no cause carried.
CausedFailure untold(const QString& words)
{
    return {words, std::nullopt};
}

// The default text speaks of an error whatever the outcome is. A row with outcome ok that still
// reads "Completed locally." shows that the stored fields decide, not the text. Passing nullopt
// for both fields stands for a record that has neither.
AssistantMessage toolMessage(std::optional<QString> toolID, std::optional<AssistantToolOutcome> outcome,
                             QString text = u"[search_library] error: the tool's own words"_qs)
{
    AssistantMessage message;
    message.role = AssistantMessageRole::tool;
    message.text = std::move(text);
    message.toolID = std::move(toolID);
    message.toolOutcome = outcome;
    return message;
}

AssistantMessage answer(QString text)
{
    AssistantMessage message;
    message.role = AssistantMessageRole::assistant;
    message.text = std::move(text);
    return message;
}

// The message has raw model text as well as a dossier ID, so a test can tell a summary built from
// the dossier from the text being passed through. The summary needs this ID to equal the ID of the
// dossier handed to shown().
AssistantMessage failedResearch(AssistantResearchRequest::Kind kind, QUuid dossierID)
{
    AssistantMessage message = answer(u"raw model text"_qs);
    message.status = AssistantMessageStatus::failed;
    AssistantResearchRequest request;
    request.kind = kind;
    message.researchRequest = request;
    message.researchDossierID = dossierID;
    return message;
}

TEST_F(ConversationTexts, ToolRowsNameTheToolAndItsEndingFromTheStoredFields)
{
    struct Case {
        const char* name;
        AssistantMessage message;
        QString english;
    };
    // The checks after the loop pick rows 0, 1 and 3 by index, so a new row belongs at the end. An
    // ID without a label falls back to "Assistant actions", and a record without an outcome gets
    // the label alone, with no claim about how it ended.
    const std::vector<Case> cases{
        {"started", toolMessage(u"transcribe_files"_qs, AssistantToolOutcome::started),
         u"**Transcription**\nStarted. Progress is shown in Activity."_qs},
        {"ok, whatever the text says", toolMessage(u"search_library"_qs, AssistantToolOutcome::ok),
         u"**Library**\nCompleted locally."_qs},
        {"failed", toolMessage(u"list_folder"_qs, AssistantToolOutcome::failed),
         u"**Folder**\nThis action could not be completed. Try again or open Activity for details."_qs},
        {"denied: nothing was done, nothing to try again", toolMessage(u"write_file"_qs, AssistantToolOutcome::denied),
         u"**File**\n“File” was not approved. Nothing was changed."_qs},
        {"unknown tool", toolMessage(u"export_transcript"_qs, AssistantToolOutcome::ok),
         u"**Assistant actions**\nCompleted locally."_qs},
        {"old record claims nothing", toolMessage(std::nullopt, std::nullopt, u"Quillmarsh completed it."_qs),
         u"**Assistant actions**"_qs},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(c.message), c.english) << c.name;

    // The stored messages are the same as above and only the setting has changed. The labels come
    // from localized(), so these lines pin the wording of the endings and not the translation of
    // each label.
    language("ru");
    EXPECT_EQ(shown(cases[1].message), u"**"_qs + localized(u"Library"_qs) + u"**\nВыполнено локально."_qs);
    EXPECT_EQ(shown(cases[3].message), u"**"_qs + localized(u"File"_qs) + u"**\nДействие «"_qs + localized(u"File"_qs)
                                           + u"» не подтверждено. Ничего не изменилось."_qs);
    language("es");
    EXPECT_EQ(shown(cases[3].message), u"**"_qs + localized(u"File"_qs) + u"**\n«"_qs + localized(u"File"_qs)
                                           + u"» no se aprobó. No se cambió nada."_qs);
    EXPECT_EQ(shown(toolMessage(u"web_search"_qs, AssistantToolOutcome::started)),
              u"**Investigación web**\nIniciado. El progreso se muestra en Actividad."_qs);
    // Developer mode shows what was stored.
    EXPECT_EQ(shown(cases[0].message, true), cases[0].message.text);
}

TEST_F(ConversationTexts, ARunningToolIsNamedByItsLabel)
{
    struct Case {
        // These are narrow literals, decoded with fromUtf8 in the loop, so the escapes must reach
        // it as UTF-8 bytes.
        const char* text;
        std::optional<QString> id;
    };
    // A progress line needs U+2699 directly followed by the variation selector U+FE0E, then an ID
    // without spaces. Either kind of ellipsis may end it, and outer whitespace is ignored. The
    // fifth row lacks only the selector and yields no ID, which keeps ordinary text with a gear
    // sign from being taken for a running tool.
    const std::vector<Case> cases{
        {"\u2699\uFE0E list_folder…", u"list_folder"_qs},
        {"  \u2699\uFE0E list_folder...  \n", u"list_folder"_qs},
        {"\u2699\uFE0E list folder…", std::nullopt},
        {"\u2699\uFE0E ", std::nullopt},
        {"\u2699 list_folder…", std::nullopt},
        {"list_folder", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AssistantToolCatalogue::toolProgressID(QString::fromUtf8(c.text)), c.id) << c.text;

    // Reading the ID and finding its label are separate steps: nothing_known has the right form,
    // so the line still counts as progress, but with no label of its own it gets the general one.
    EXPECT_EQ(shown(answer(u"\u2699\uFE0E list_folder…"_qs)), u"Working on Folder…"_qs);
    EXPECT_EQ(shown(answer(u"\u2699\uFE0E nothing_known…"_qs)), u"Working on Assistant actions…"_qs);
    language("ru");
    EXPECT_EQ(shown(answer(u"\u2699\uFE0E list_folder…"_qs)),
              u"Выполняется: "_qs + localized(u"Folder"_qs) + u"…"_qs);
}

TEST_F(ConversationTexts, OnlyCheckedCitationsShowAsNumbers)
{
    // The first marker's ID matches the citation added below, while cite_forged matches none. One
    // text thus covers a known and an unknown marker.
    const QString id = u"cite_"_qs + QString(64, u'c');
    AssistantMessage message = answer(u"Paris [QM-CIT:"_qs + id + u"] is big [QM-CIT:cite_forged]."_qs);
    AssistantRAGCitation citation;
    citation.id = id;
    message.citations = std::vector<AssistantRAGCitation>{citation};
    // Both markers go together with the space before them. Otherwise a double space would stay
    // after "Paris" and a space before the full stop.
    EXPECT_EQ(shown(message), u"Paris is big."_qs) << "not checked: no numbers";
    // Once checked, the known marker becomes [1], its place in the citation list. The unknown one
    // is still removed and gets no number.
    message.citationValidationVersion = 3;
    EXPECT_EQ(shown(message), u"Paris [1] is big."_qs);
}

TEST_F(ConversationTexts, AFailedResearchAnswerShowsWhatWasKept)
{
    const QUuid dossierID = QUuid::createUuid();
    ResearchDossier dossier;
    dossier.id = dossierID;
    dossier.totalChunks = 120;
    // This gives 35 different IDs, chunk-0 to chunk-34, so the repeated chunk-3 below makes a list
    // of 36 entries.
    for (int i = 0; i < 35; ++i)
        dossier.processedChunkIDs.append(u"chunk-"_qs + QString::number(i));
    dossier.processedChunkIDs.append(u"chunk-3"_qs); // retried, counted once
    dossier.evidence.resize(7);

    // The count is of distinct IDs: 36 entries with one repeat read as 35 of 120. The evidence
    // entries are counted as saved passages.
    EXPECT_EQ(shown(failedResearch(AssistantResearchRequest::Kind::collect, dossierID), false, dossier),
              u"Reviewed parts: 35 of 120 \u00b7 Saved passages: 7"_qs);
    // Unlike a tool row, which gives way to its stored text in developer mode, a failed collection
    // keeps its summary there.
    EXPECT_EQ(shown(failedResearch(AssistantResearchRequest::Kind::collect, dossierID), true, dossier),
              u"Reviewed parts: 35 of 120 \u00b7 Saved passages: 7"_qs)
        << "developer mode keeps the summary";
    // A count request has no summary of this kind. The result is empty and does not fall back to
    // the raw model text.
    EXPECT_EQ(shown(failedResearch(AssistantResearchRequest::Kind::count, dossierID), false, dossier), QString());
    EXPECT_EQ(shown(failedResearch(AssistantResearchRequest::Kind::collect, QUuid::createUuid()), false, dossier),
              QString())
        << "another research's dossier says nothing";
    // Without a total, "35 of 0" would make no sense, so the part count is left out and only the
    // passages are named.
    dossier.totalChunks = 0;
    EXPECT_EQ(shown(failedResearch(AssistantResearchRequest::Kind::collect, dossierID), false, dossier),
              u"7 saved passages"_qs);

    // Only the status differs from the failed message, so the summary depends on the failure and a
    // completed answer shows its own text.
    AssistantMessage complete = failedResearch(AssistantResearchRequest::Kind::collect, dossierID);
    complete.status = AssistantMessageStatus::complete;
    EXPECT_EQ(shown(complete, false, dossier), u"raw model text"_qs);
}

TEST_F(ConversationTexts, StoredFailuresReadInTheInterfaceLanguage)
{
    using namespace AssistantErrorDisplayText;
    const QString partsKey = u"Some text parts could not be verified (%d). Saved passages are kept. Retry to review "
                             u"only the remaining parts."_qs;
    // A stored failure is a finished sentence in the language of its time, with the number already
    // filled in. To show it in English, the code has to recognise the Russian template, take 12
    // out of it and put it into the English one.
    const QString storedRussian = localizedForLanguage(partsKey, u"ru"_qs).replace(u"%d"_qs, u"12"_qs);
    // If the Russian translation were missing and the key came back instead, the check below would
    // pass without translating a thing. The assertion stops the test in that case.
    ASSERT_NE(storedRussian, partsKey);
    EXPECT_EQ(errorDisplayText(untold(storedRussian), true),
              u"Some text parts could not be verified (12). Saved passages are kept. Retry to review only the "
              u"remaining parts."_qs);

    const QString researchFallback = u"Research could not be completed. Saved results are kept. Retry to continue."_qs;
    // Both numbers are too large for a 32-bit int, the second by exactly one. They must count as
    // no match, which leads to the research fallback, and not wrap round to a wrong number.
    for (const QString& number : {u"12345678901"_qs, u"2147483648"_qs}) {
        const QString stored = QString(partsKey).replace(u"%d"_qs, number);
        EXPECT_FALSE(localizedCountMatch(stored, partsKey)) << number.toStdString();
        EXPECT_EQ(errorDisplayText(untold(stored), true), researchFallback) << number.toStdString();
    }
    // The largest int value is still accepted, which pins the limit from the other side. The key
    // is copied first because replace() changes the string it is called on.
    EXPECT_EQ(localizedCountMatch(QString(partsKey).replace(u"%d"_qs, u"2147483647"_qs), partsKey), 2147483647);

    const QString countKey = u"Enter the exact word or phrase to count."_qs;
    const QString storedSpanish = localizedForLanguage(countKey, u"es"_qs);
    ASSERT_NE(storedSpanish, countKey);
    // The same Spanish sentence is shown in English here and in Russian after the switch. Neither
    // the stored language nor English is a fixed target.
    EXPECT_EQ(errorDisplayText(untold(storedSpanish), true), countKey);
    language("ru");
    EXPECT_EQ(errorDisplayText(untold(storedSpanish), true), localizedForLanguage(countKey, u"ru"_qs));
    language("en");

    // This stored sentence is recognised but not shown in its own words: the quotation number 4 is
    // dropped and a general sentence about quotations takes its place.
    const QString quotation = localizedForLanguage(
        u"Quotation %d could not be verified exactly in the source. This section remains unprocessed."_qs, u"es"_qs);
    EXPECT_EQ(errorDisplayText(untold(QString(quotation).replace(u"%d"_qs, u"4"_qs)), true),
              u"Some quotations could not be verified against the source. Saved passages are kept. Retry to "
              u"continue."_qs);

    // Engine text matches no known sentence, so a fallback replaces it, and the second argument
    // picks the research or the local AI wording.
    const QString technical = u"ggml_init failed: tensor out of range"_qs;
    EXPECT_EQ(errorDisplayText(untold(technical), true), researchFallback);
    EXPECT_EQ(errorDisplayText(untold(technical), false), u"Local AI needs attention. Open Models & Quality to repair it."_qs);
    // With model names shown, stored words pass through untouched. That holds for the Russian
    // sentence too, although it would be recognised and the interface is English.
    SettingsKeys::showModelNames.write(UserDefaults::standard(), true);
    EXPECT_EQ(errorDisplayText(untold(technical), true), technical);
    EXPECT_EQ(errorDisplayText(untold(storedRussian), true), storedRussian);
}

// Whether the plain fallback stood in for the text is said outright, so a
// caller never compares against the fallback's wording.
TEST_F(ConversationTexts, TheShownFailureSaysWhetherItIsTheFallback)
{
    using AssistantErrorDisplayText::errorDisplay;
    const QString technical = u"ggml_init failed: tensor out of range"_qs;
    const QString localFallback = u"Local AI needs attention. Open Models & Quality to repair it."_qs;
    const QString researchFallback = u"Research could not be completed. Saved results are kept. Retry to continue."_qs;
    // value(0) gives an empty string for an empty list where at(0) would fail, so the assertion
    // below can report that there is nothing to test with.
    const QString kept = keptUserFacingMessages().value(0);
    ASSERT_FALSE(kept.isEmpty());
    const QString countKey = u"Enter the exact word or phrase to count."_qs;
    struct Case {
        QString text;
        bool research;
        bool showModelNames;
        QString shown;
        bool fellBack;
    };
    // fellBack tells which path was taken, not what the text looks like. In the last row the
    // failure's own words equal the local fallback, but with names shown they stand as they are,
    // so the flag must be false. A translated known sentence does not count as a fallback either.
    const Case cases[] = {
        {technical, false, false, localFallback, true},
        {technical, true, false, researchFallback, true},
        {technical, false, true, technical, false},
        {u"Nothing to retry — the original request is no longer in this chat."_qs, false, false, localFallback, true},
        {kept, false, false, kept, false},
        {kept, true, false, kept, false},
        {localizedForLanguage(countKey, u"es"_qs), true, false, countKey, false},
        {localFallback, false, true, localFallback, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + (c.research ? " (research)" : "") + (c.showModelNames ? " (names)" : ""));
        // The setting is written on each pass because the row before may have left it on. The last
        // row does so, hence the reset after the loop.
        SettingsKeys::showModelNames.write(UserDefaults::standard(), c.showModelNames);
        const AssistantErrorDisplayText::DisplayedError shown = errorDisplay(untold(c.text), c.research);
        EXPECT_EQ(shown.text, c.shown);
        EXPECT_EQ(shown.fellBack, c.fellBack);
        // The text-only function must agree with the text part of errorDisplay for the same input,
        // so that callers of either show the same sentence.
        EXPECT_EQ(AssistantErrorDisplayText::errorDisplayText(untold(c.text), c.research), c.shown);
    }

    // In Russian the fallback is the Russian sentence, and still says so.
    SettingsKeys::showModelNames.write(UserDefaults::standard(), false);
    language("ru");
    const AssistantErrorDisplayText::DisplayedError russian = errorDisplay(untold(technical), false);
    EXPECT_TRUE(russian.fellBack);
    EXPECT_EQ(russian.text, localizedForLanguage(localFallback, u"ru"_qs));
    // Guards the check above: were the Russian sentence the same as the English one, the switch of
    // language would prove nothing.
    EXPECT_NE(russian.text, localFallback);
}

// A failure shows the cause it carries, in the language of the moment, for a
// chat answer and a research answer alike, whatever its words (another
// language's, the engine's own, or none); with model names shown its own
// words stand. Words alone are never read for a cause.
TEST_F(ConversationTexts, AFailureReadsAsTheCauseItCarriesAndNeverAsOneItsWordsName)
{
    using AssistantErrorDisplayText::errorDisplay;
    // The empty entry covers a failure with a cause but no words.
    const QStringList words{u"Die Antwort ist fehlgeschlagen."_qs, u"ggml_init failed: tensor out of range"_qs, QString()};
    // The loop variable hides the fixture's language() function, so the call below has to be
    // qualified with the class name.
    for (const char* language : qm::test::interfaceLanguages) {
        ConversationTexts::language(language);
        for (const qm::test::FailureCauseCase& cause : qm::test::failureCauseCases()) {
            for (const bool research : {false, true}) {
                for (const QString& told : words) {
                    SCOPED_TRACE(std::string(language) + " · " + cause.name + " · " + told.toStdString()
                                 + (research ? " (research)" : ""));
                    // The second half of each pass turns names on, so they must be turned off
                    // again here before the translated sentence is expected.
                    SettingsKeys::showModelNames.write(UserDefaults::standard(), false);
                    const AssistantErrorDisplayText::DisplayedError shown = errorDisplay({told, cause.cause}, research);
                    EXPECT_EQ(shown.text, cause.sentence());
                    EXPECT_FALSE(shown.fellBack);
                    SettingsKeys::showModelNames.write(UserDefaults::standard(), true);
                    // With names shown, the failure's own words win over the cause, but empty
                    // words would leave a blank message, so the cause's sentence is used then.
                    EXPECT_EQ(errorDisplay({told, cause.cause}, research).text,
                              told.isEmpty() ? cause.sentence() : told);
                }
                // The innermost loop ends with names shown, and in that state the words would be
                // returned as they are and the next check would not test what it is meant to.
                SettingsKeys::showModelNames.write(UserDefaults::standard(), false);
                // The cause's own written text is passed without the cause itself and must not
                // lead back to its sentence. Kept messages are left out because they are shown
                // unchanged.
                const QString written = cause.written(true);
                if (!keptUserFacingMessages().contains(written))
                    EXPECT_NE(errorDisplay(untold(written), research).text, cause.sentence())
                        << language << " · " << cause.name;
            }
        }
    }
}

TEST_F(ConversationTexts, AResearchFailureIsTheLastAnswersOwn)
{
    using AssistantErrorDisplayText::isResearchFailure;
    // Three things must hold: there is a last message, its error text equals the given one, and it
    // belongs to research. The checks below break them one at a time.
    AssistantMessage last = failedResearch(AssistantResearchRequest::Kind::collect, QUuid::createUuid());
    last.errorMessage = u"boom"_qs;
    EXPECT_TRUE(isResearchFailure(u"boom"_qs, last));
    EXPECT_FALSE(isResearchFailure(u"other"_qs, last));
    EXPECT_FALSE(isResearchFailure(u"boom"_qs, std::nullopt));
    // The error text still matches after this. Only the research request and the dossier ID are
    // gone, so an ordinary failed answer is not taken for failed research.
    last.researchRequest.reset();
    last.researchDossierID.reset();
    EXPECT_FALSE(isResearchFailure(u"boom"_qs, last));
}

} // namespace
