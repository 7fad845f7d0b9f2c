// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/SettingsKeys.h"
#include "services/activity/TranscriptionFailureClassifier.h"
#include "services/activity/TranscriptionFailureRecovery.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using Category = TranscriptionFailureRecovery::Category;

// Checks how the text of a failure becomes a category with a reason, and which title, settings
// section, action and symbol belong to each category. The classifier tests pass texts through
// classifyTranscriptionFailure, with and without a known cause; the others ask
// TranscriptionFailureRecovery directly. Most expected texts are spelled out in full, so a change
// of wording has to be made here too. Titles and action labels depend on the interface language in
// the standard UserDefaults, which the tests that compare them write first.
TEST(TranscriptionFailureClassifier, FirstMatchingGroupInTheFixedOrderDecides)
{
    // Several rows hold words of more than one group, and the expected category shows which group
    // is tried first: "Permission denied while writing: disk full" is permission, not storage. The
    // rows on substrings work because "information" contains "format" and "Remodeling" contains
    // "model". Empty text and text that matches no group both end in processing.
    const struct {
        QString text;
        Category category;
    } cases[] = {
        {QString(), Category::processing},
        {QStringLiteral("Transcription failed."), Category::processing},
        // Earlier groups win over later ones.
        {QStringLiteral("Model load failed: out of memory"), Category::resources},
        {QStringLiteral("Permission denied while writing: disk full"), Category::permission},
        {QStringLiteral("Could not write media file"), Category::input},
        {QStringLiteral("The engine could not decode this file"), Category::setup},
        // Plain substrings, also inside longer words.
        {QStringLiteral("No information available"), Category::input},
        {QStringLiteral("Reallocation error"), Category::resources},
        {QStringLiteral("Remodeling"), Category::setup},
        // Folded for case and diacritics.
        {QStringLiteral("CORRUPT HEADER"), Category::input},
        {QStringLiteral("Accès dénied"), Category::permission},
        {QStringLiteral("ACCESS DÉNIED"), Category::permission},
        {QStringLiteral("Microphone Access revoked"), Category::permission},
        {QStringLiteral("WHİSPER failed"), Category::setup}, // dotted capital I folds to i
        // Only the ASCII apostrophe matches.
        {QStringLiteral("can\u2019t read file"), Category::processing},
        {QStringLiteral("Can't read file"), Category::input},
        {QStringLiteral("No space left on device"), Category::storage},
        {QStringLiteral("Read-only file system"), Category::storage},
        {QStringLiteral("Save failed"), Category::storage},
        {QStringLiteral("Resource exhausted: Parakeet"), Category::resources},
    };
    for (const auto& c : cases) {
        // With no cause passed, the words alone decide.
        const TranscriptionFailureRecovery recovery = classifyTranscriptionFailure(c.text, std::nullopt);
        EXPECT_EQ(recovery.category, c.category) << c.text.toStdString();
        // Compares the whole recovery, so without a known cause the reason must also be the
        // category's standard one.
        EXPECT_EQ(recovery, TranscriptionFailureRecovery::of(c.category)) << c.text.toStdString();
    }
    // Spells out the fallback reason, because the loop compares only with what `of` returns and
    // would not notice a change in its wording.
    EXPECT_EQ(classifyTranscriptionFailure(QStringLiteral("Transcription failed."), std::nullopt).reason,
              QStringLiteral("The local transcription stopped before it could finish. The source file was not changed."));
}

// A job that failed of a known cause (a link with no helper in this build,
// no connection, the sound server down) names that cause and its action in
// Activity, never "the local transcription stopped before it could finish":
// the cause its note's words name, read as they come, or the one the run
// carried whatever the words.
TEST(TranscriptionFailureClassifier, AKnownCauseIsTheReason)
{
    // Each row tests two steps in a chain: failureCauseIn must recognise the note's words, and the
    // classifier must then give that cause's reason in place of the category's. If the first step
    // found nothing, the reason would be a general one and the row would fail.
    const struct {
        QString note;
        QString reason;
    } cases[] = {
        {QStringLiteral("Failed: URL import is not available in this build."),
         QStringLiteral("Links from video sites cannot be imported in this build: its download helper is not set up. "
                        "Download the video and add the file instead.")},
        {QStringLiteral("Failed: The network connection was lost."),
         QStringLiteral("There is no connection to the internet. Check your network, then try again.")},
        {QStringLiteral("Failed: The sound server is not running, so system audio cannot be recorded."),
         QStringLiteral("The sound server is not running, so this computer's sound cannot be heard. Start the "
                        "desktop's sound service, then try again.")},
    };
    for (const auto& c : cases) {
        // Adds the note to a failure message, which would otherwise show only the two reasons.
        SCOPED_TRACE(c.note.toStdString());
        EXPECT_EQ(classifyTranscriptionFailure(c.note, failureCauseIn(c.note)).reason, c.reason);
    }
    // With neither a known cause nor a matching word, the reason falls back to the one for
    // processing.
    EXPECT_EQ(classifyTranscriptionFailure(QStringLiteral("Failed: something else"), std::nullopt).reason,
              TranscriptionFailureRecovery::reasonKey(Category::processing));
    // The words still choose the category; the carried cause gives the reason.
    const TranscriptionFailureRecovery carried =
        classifyTranscriptionFailure(QStringLiteral("Failed: out of memory"), FailureCause::noNetwork);
    // The two expectations show that category and reason are chosen apart: "out of memory" gives
    // resources, while the reason speaks of the network.
    EXPECT_EQ(carried.category, Category::resources);
    EXPECT_EQ(carried.reason, failureCauseKey(FailureCause::noNetwork));
}

TEST(TranscriptionFailureRecovery, OnlyAnExactRawValueMakesACategory)
{
    // Takes each category to its raw value and back, so two categories that shared a raw value
    // would fail here.
    for (const Category category : TranscriptionFailureRecovery::allCategories())
        EXPECT_EQ(TranscriptionFailureRecovery::categoryFromRawValue(TranscriptionFailureRecovery::rawValue(category)),
                  category);
    // The round trip would still pass if both directions changed together, so one raw value is
    // fixed as text.
    EXPECT_EQ(TranscriptionFailureRecovery::rawValue(Category::resources), QStringLiteral("resources"));
    // There is no trimming, case folding or matching by keyword: "setup " with a space,
    // "Processing" with a capital and "memory", which is no raw value, all give nothing.
    for (const char* raw : {"Setup", "setup ", " setup", "", "Processing", "memory"})
        EXPECT_EQ(TranscriptionFailureRecovery::categoryFromRawValue(QString::fromLatin1(raw)), std::nullopt) << raw;
}

TEST(TranscriptionFailureRecovery, EachCategoryHasItsTextsAndSettingsSection)
{
    // The language test below leaves Spanish stored in the same defaults, so without this line the
    // English titles and labels could depend on the order of the tests.
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QStringLiteral("en"));
    // Only two sections occur: setup and resources lead to "models", the other four categories to
    // "transcription". Rows with the same section must therefore repeat the same action and
    // symbol.
    const struct {
        Category category;
        const char* title;
        const char* reason;
        const char* section;
        const char* action;
        const char* symbol;
    } cases[] = {
        {Category::setup, "Speech setup needs attention",
         "The local speech capability is not ready. Check Models & Quality, then try the file again.", "models",
         "Open Models & Quality", "cpu"},
        {Category::permission, "Audio access needs attention",
         "Quillmarsh could not access the selected audio source. Check transcription and system permissions.",
         "transcription", "Open Transcription Settings", "waveform"},
        {Category::input, "The source needs attention",
         "Quillmarsh could not read this audio or video. Choose another file or export it to a supported format.",
         "transcription", "Open Transcription Settings", "waveform"},
        {Category::storage, "The transcript could not be saved",
         "The transcript could not be saved. Check free space and folder access.", "transcription",
         "Open Transcription Settings", "waveform"},
        {Category::resources, "This computer needs more free resources",
         "This computer did not have enough free resources. Close heavy apps or choose a lighter quality level.",
         "models", "Open Models & Quality", "cpu"},
        {Category::processing, "Transcription was interrupted",
         "The local transcription stopped before it could finish. The source file was not changed.", "transcription",
         "Open Transcription Settings", "waveform"},
    };
    for (const auto& c : cases) {
        // The section found here feeds the label and symbol checks below, so each row follows the
        // whole chain: resources gives "models", which gives "Open Models & Quality" and "cpu".
        const QString section = TranscriptionFailureRecovery::settingsSection(c.category);
        EXPECT_EQ(TranscriptionFailureRecovery::title(c.category), QString::fromUtf8(c.title));
        EXPECT_EQ(TranscriptionFailureRecovery::of(c.category).reason, QString::fromUtf8(c.reason));
        EXPECT_EQ(section, QLatin1String(c.section));
        EXPECT_EQ(TranscriptionFailureRecovery::actionLabel(section), QString::fromUtf8(c.action));
        EXPECT_EQ(TranscriptionFailureRecovery::actionSymbol(section), QLatin1String(c.symbol));
    }
    // The action follows the section alone.
    EXPECT_EQ(TranscriptionFailureRecovery::actionSymbol(QStringLiteral("general")), QStringLiteral("waveform"));
}

TEST(TranscriptionFailureRecovery, TitlesAndActionsFollowTheInterfaceLanguage)
{
    // One category and one section stand for the rest; the table is about the language, not about
    // each text.
    const struct {
        const char* language;
        const char* title;
        const char* action;
    } cases[] = {
        {"ru", "Этому компьютеру нужно больше свободных ресурсов", "Открыть «Модели и качество»"},
        {"es", "Este ordenador necesita más recursos libres", "Abrir Modelos y calidad"},
    };
    for (const auto& c : cases) {
        // The language changes between rows within one process, so titles and labels must be
        // looked up at each call; a text kept from the Russian row would fail the Spanish one.
        SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QString::fromLatin1(c.language));
        // The expected texts hold Cyrillic and accented letters, so they are decoded as UTF-8;
        // Latin-1 is enough for the language codes.
        EXPECT_EQ(TranscriptionFailureRecovery::title(Category::resources), QString::fromUtf8(c.title));
        EXPECT_EQ(TranscriptionFailureRecovery::actionLabel(QStringLiteral("models")), QString::fromUtf8(c.action));
        // The reason stays the English key; the card looks it up.
        EXPECT_TRUE(TranscriptionFailureRecovery::of(Category::resources).reason.startsWith(QStringLiteral("This computer")));
    }
}

} // namespace
} // namespace qm
