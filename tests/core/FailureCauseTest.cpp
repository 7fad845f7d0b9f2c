// SPDX-License-Identifier: GPL-3.0-or-later
// The known causes of a failure, as each surface receives the failing part's
// message: chat and the Ask bar get the engine's error as it is, Listen the
// capture's last error, the link row the download's description, Activity the
// job's note after "Failed: ", dubbing the service's last error. Whichever
// surface shows it and in whichever interface language, each cause reads as
// its own sentence with the action that fixes it, never a surface's generic
// fallback ("Local AI needs attention", "Check the address and try again").
#include "core/CausedFailure.h"
#include "core/FailureCause.h"
#include "core/Localization.h"
#include "core/UserFacingErrorText.h"
#include "platform/UserDefaults.h"
#include "support/FailureCauseCases.h"

#include <QByteArrayView>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>

namespace qm {
namespace {

using test::FailureCauseCase;
using test::failureCauseCases;

// How a surface receives the message: as it is, or after a prefix of its own.
struct Surface {
    const char* name;
    QString (*received)(const QString& message);
};

const Surface surfaces[] = {
    {"chat and Ask bar (the engine's error)", [](const QString& message) { return message; }},
    {"Listen (the capture's last error)", [](const QString& message) { return message; }},
    {"link row (the download's description)", [](const QString& message) { return message.trimmed(); }},
    {"Activity (the job's note)", [](const QString& message) { return QStringLiteral("Failed: ") + message; }},
    {"dubbing (the service's last error)", [](const QString& message) { return localized(message); }},
};

// Every cause has its own row: a sentence no other cause shares, rendered in
// Russian and Spanish, that reads back as that cause, and a name of its own
// that a stored failure keeps it by. A cause added without
// its row does not build (the table checks its length and order); one whose
// sentence has no rendering fails here.
TEST(FailureCauseRowsTest, EveryCauseHasItsOwnSentenceInEachLanguage)
{
    QStringList sentences;
    QStringList rawValues;
    for (const FailureCause cause : allFailureCauses()) {
        const QString key = failureCauseKey(cause);
        SCOPED_TRACE(std::to_string(static_cast<int>(cause)) + " · " + key.toStdString());
        ASSERT_FALSE(key.isEmpty());
        EXPECT_FALSE(sentences.contains(key));
        sentences.append(key);
        const QString raw = failureCauseRawValue(cause);
        EXPECT_FALSE(raw.isEmpty());
        EXPECT_FALSE(rawValues.contains(raw));
        rawValues.append(raw);
        EXPECT_EQ(failureCauseFromRawValue(raw), cause);
        for (const char* language : test::interfaceLanguages) {
            SCOPED_TRACE(language);
            const test::InterfaceLanguageScope scope(language);
            const QString text = failureCauseText(cause);
            EXPECT_EQ(text, localizedForLanguage(key, QString::fromLatin1(language)));
            if (QByteArrayView(language) != "en") {
                EXPECT_NE(text, key) << "the sentence has no rendering";
            }
            EXPECT_EQ(failureCauseIn(text), cause);
        }
    }
}

TEST(FailureCauseRowsTest, WhatNamesNoCauseReadsAsNoCause)
{
    // The end of the enum is no cause: it has no sentence of another cause's
    // (once the first row's "There is no connection to the internet…") and
    // the actions of a failure of no known cause.
    EXPECT_TRUE(failureCauseKey(FailureCause::count).isEmpty());
    EXPECT_TRUE(failureCauseText(FailureCause::count).isEmpty());
    EXPECT_TRUE(failureCauseActions(FailureCause::count).retry);
    EXPECT_TRUE(failureCauseActions(FailureCause::count).contactSupport);
    EXPECT_TRUE(failureCauseRawValue(FailureCause::count).isEmpty());
    // A stored name this version does not know is no cause.
    for (const QString& raw : {QString(), u"count"_qs, u"noSuchCause"_qs, u"NONETWORK"_qs}) {
        SCOPED_TRACE(raw.toStdString());
        EXPECT_FALSE(failureCauseFromRawValue(raw).has_value());
    }
}

class FailureCauseTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { UserDefaults::standard().setString(QStringLiteral("ui.language"), QString::fromLatin1(GetParam())); }
    void TearDown() override { UserDefaults::standard().remove(QStringLiteral("ui.language")); }
};

TEST_P(FailureCauseTest, EachCauseReadsAsItsOwnSentenceOnEverySurface)
{
    const QString fallback = QStringLiteral("Local AI needs attention. Open Models & Quality to repair it.");
    for (const FailureCauseCase& row : failureCauseCases()) {
        // The part that failed writes its message in the interface language
        // where it looks it up, in English where it does not (the HTTP client).
        for (const QString& written : {row.written(false), row.written(true)}) {
            for (const Surface& surface : surfaces) {
                SCOPED_TRACE(std::string(row.name) + " · " + surface.name + " · " + written.toStdString());
                const QString received = surface.received(written);
                EXPECT_EQ(failureCauseIn(received), row.cause);
                const CausedFailure failure = causedFailureOfWords(received);
                EXPECT_EQ(failure.cause, row.cause);
                EXPECT_EQ(userFacingErrorMessage(failure, fallback, false), row.sentence());
                EXPECT_EQ(failureTextOr(failure, fallback), row.sentence());
            }
        }
        // A surface that shows what another one already said plainly keeps it.
        EXPECT_EQ(failureCauseIn(row.sentence()), row.cause) << row.name;
        EXPECT_EQ(userFacingErrorMessage(causedFailureOfWords(row.sentence()), fallback, false), row.sentence())
            << row.name;
    }
}

TEST_P(FailureCauseTest, OnlyTheActionsThatCanHelpAreOffered)
{
    // Sending again fails the same way for a text that is too long, a link
    // that leads nowhere, a model not downloaded or a build without the
    // helper; every known cause is one the user mends, so none asks for support.
    const struct {
        FailureCause cause;
        bool retry;
    } rows[] = {
        {FailureCause::noNetwork, true},     {FailureCause::noSoundServer, true}, {FailureCause::noHelperPin, false},
        {FailureCause::noModel, false},      {FailureCause::noSpeech, true},      {FailureCause::textTooLong, false},
        {FailureCause::noSpeechInFile, false},
        {FailureCause::downloadRefused, true}, {FailureCause::linkNotFound, false}, {FailureCause::linkNotMedia, false},
        // A host or a server may answer later; a file fails the same way
        // until its permissions or its contents change.
        {FailureCause::linkHostNotFound, true}, {FailureCause::linkStalled, true}, {FailureCause::linkTooSlow, true},
        {FailureCause::fileNotReadable, false}, {FailureCause::fileEmpty, false},
        {FailureCause::recordingNotUnderstood, false}, {FailureCause::recordingNotUnderstoodNoEngine, false},
        {FailureCause::linkHasNoSound, false}, {FailureCause::linkTruncated, false},
        {FailureCause::helperFolderLocked, true}, {FailureCause::helperDiskFull, true},
        {FailureCause::helperNotOnIndex, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(failureCauseKey(row.cause).toStdString());
        EXPECT_EQ(failureCauseActions(row.cause).retry, row.retry);
        EXPECT_FALSE(failureCauseActions(row.cause).contactSupport);
        EXPECT_EQ(failureActionsOf(causedFailureOfWords(localized(failureCauseKey(row.cause)))).retry, row.retry);
    }
    // A failure of no known cause may pass on another try, or need support.
    const FailureCauseActions unknown = failureActionsOf(causedFailureOfWords(QStringLiteral("HTTP 500 from the server")));
    EXPECT_TRUE(unknown.retry);
    EXPECT_TRUE(unknown.contactSupport);
}

TEST_P(FailureCauseTest, OtherStatusCodesAreNotTheCausesOfTheirNeighbours)
{
    for (const QString& message : {QStringLiteral("The model server returned HTTP 500."),
                                   QStringLiteral("The model server returned HTTP 4030."),
                                   QStringLiteral("Server returned HTTP 403 for talk.mp3"),
                                   QStringLiteral("Server returned HTTP 5404 for talk.mp3")}) {
        SCOPED_TRACE(message.toStdString());
        EXPECT_FALSE(failureCauseIn(message).has_value());
    }
}

TEST_P(FailureCauseTest, AMessageOfNoKnownCauseKeepsTheSurfacesOwnText)
{
    const QString fallback = QStringLiteral("The link could not be processed. Check the address and try again.");
    for (const QString& message : {QStringLiteral("HTTP 500 from the server"), QString(), QStringLiteral("   ")}) {
        SCOPED_TRACE(message.toStdString());
        EXPECT_FALSE(failureCauseIn(message).has_value());
        EXPECT_EQ(userFacingErrorMessage(causedFailureOfWords(message), fallback, false), localized(fallback));
    }
    // With model names shown, the engine's own words (which name the model) stay.
    const QString named = QStringLiteral("Gemma 4 E2B is not downloaded yet. Prepare it in Settings › Models.");
    EXPECT_EQ(userFacingErrorMessage(causedFailureOfWords(named), fallback, true), localized(named));
}

INSTANTIATE_TEST_SUITE_P(InterfaceLanguages, FailureCauseTest, ::testing::Values("en", "ru", "es"));

} // namespace
} // namespace qm
