// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/CancellationError.h"
#include "core/settings/SettingsKeys.h"
#include "platform/http/HttpError.h"
#include "models/adaptive/AdaptiveModelSpec.h"
#include "speech/whisper/DecodingOptions.h"
#include "services/transcription/HistoryAdmission.h"
#include "services/transcription/ProductHealthUsageEvents.h"
#include "models/adaptive/TelemetryCodedError.h"
#include "models/adaptive/TelemetryFailureCode.h"
#include "services/transcription/TranscriptionTelemetry.h"
#include "services/transcription/UsageEvents.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeProductHealthControl.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <future>
#include <system_error>
#include <thread>

namespace qm {
namespace {

// Checks the rules around transcription with plain calls on fixed inputs: which texts history
// admits, how decoding options follow from language, vocabulary and settings, which model names
// resolve to a pinned spec, and which telemetry code an error yields. The telemetry tests then
// follow events along their path. TranscriptionTelemetry reports to a recorder defined here, which
// flattens each event to one line, while ProductHealthUsageEvents passes an event from a worker
// thread to a fake by way of the main thread. Settings are process-wide, so the test that writes
// them removes its keys again.
TEST(HistoryAdmission, DictationsNeedTenWordsAndTheKeepSetting)
{
    const QString nine = QStringLiteral("one two three four five six seven eight nine");
    const QString ten = nine + QStringLiteral("\n\u00A0 ten");
    // Fifty words, far over the limit, show that length does not make up for a keep setting that
    // is off.
    const QString fifty = (ten + u' ').repeated(5);
    // The keep setting counts for dictations alone: a ten-word voice memo is saved with it off,
    // and a three-word one is refused with it on. Files and URLs have no minimum of ten words, but
    // an empty text is refused even for a file. Ten itself is enough, so the limit is inclusive.
    const struct {
        HistorySource kind;
        QString text;
        bool keepDictations;
        bool saved;
    } cases[] = {
        {HistorySource::dictation, nine, true, false},
        {HistorySource::dictation, ten, true, true},
        {HistorySource::dictation, ten, false, false},
        {HistorySource::dictation, fifty, false, false},
        {HistorySource::voiceMemo, QStringLiteral("three short words"), true, false},
        {HistorySource::voiceMemo, ten, false, true},
        {HistorySource::file, QStringLiteral("short"), false, true},
        {HistorySource::url, QStringLiteral("short"), false, true},
        {HistorySource::file, QString(), true, false},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(historyadmission::admits(example.kind, example.text, example.keepDictations), example.saved)
            << static_cast<int>(example.kind) << " " << example.text.toStdString() << " " << example.keepDictations;
    }
}

TEST(HistoryAdmission, TheSourceNameTellsADictationInAnyLetterCase)
{
    EXPECT_EQ(historyadmission::sampleSourceKind(QStringLiteral("Voice DICTATION")), HistorySource::dictation);
    EXPECT_EQ(historyadmission::sampleSourceKind(QStringLiteral("dictation")), HistorySource::dictation);
    // A name without the word falls to voiceMemo, so the sample needs ten words but does not
    // depend on the keep setting.
    EXPECT_EQ(historyadmission::sampleSourceKind(QStringLiteral("Listen Mode")), HistorySource::voiceMemo);
    EXPECT_EQ(historyadmission::sampleSourceKind(QStringLiteral("Live Caption chunk")), HistorySource::voiceMemo);
}

TEST(DecodingOptions, CarryTheFixedValues)
{
    // The three empty arguments are the stored language, the vocabulary and the encoder. With no
    // vocabulary there is nothing to encode, which is why promptTokens is expected to be unset
    // below.
    const DecodingOptions options =
        DecodingOptions::make(DecodingOptions::Task::transcribe, LanguageChoice::en, {}, {}, {});
    EXPECT_EQ(options.language, QStringLiteral("en"));
    EXPECT_FALSE(options.detectLanguage);
    EXPECT_FALSE(options.verbose);
    // Exact comparison works because both sides are the same float constants; a double 0.2 would
    // not equal 0.2f. From 0.0, five steps of 0.2 reach 1.0.
    EXPECT_EQ(options.temperature, 0.0f);
    EXPECT_EQ(options.temperatureIncrementOnFallback, 0.2f);
    EXPECT_EQ(options.temperatureFallbackCount, 5);
    EXPECT_EQ(options.sampleLength, 224);
    EXPECT_EQ(options.topK, 5);
    EXPECT_TRUE(options.usePrefillPrompt);
    EXPECT_FALSE(options.skipSpecialTokens);
    EXPECT_FALSE(options.withoutTimestamps);
    EXPECT_TRUE(options.wordTimestamps);
    // Unset is checked with has_value because an optional holding zero would be a real limit, not
    // the absence of one.
    EXPECT_FALSE(options.maxInitialTimestamp.has_value());
    EXPECT_FALSE(options.maxWindowSeek.has_value());
    EXPECT_TRUE(options.clipTimestamps.empty());
    EXPECT_EQ(options.windowClipTime, 1.0f);
    EXPECT_FALSE(options.promptTokens.has_value());
    EXPECT_FALSE(options.prefixTokens.has_value());
    EXPECT_FALSE(options.suppressBlank);
    EXPECT_TRUE(options.suppressTokens.empty());
    EXPECT_EQ(options.compressionRatioThreshold, 2.4f);
    EXPECT_EQ(options.logProbThreshold, -1.0f);
    EXPECT_EQ(options.firstTokenLogProbThreshold, -1.5f);
    EXPECT_EQ(options.noSpeechThreshold, 0.6f);
    EXPECT_FALSE(options.concurrentWorkerCount.has_value());
    EXPECT_FALSE(options.chunking);
}

TEST(DecodingOptions, TheCallersLanguageWinsAndAutomaticMeansDetection)
{
    using Task = DecodingOptions::Task;
    const struct {
        // An empty choice means that the caller named no language, so the stored one decides; a
        // stored value that is no known language ends in detection, just like "auto". An explicit
        // auto_ is still a choice and overrides the stored "de".
        std::optional<LanguageChoice> choice;
        QString stored;
        std::optional<QString> language;
    } cases[] = {
        {std::nullopt, QStringLiteral("auto"), std::nullopt},
        {std::nullopt, QStringLiteral("klingon"), std::nullopt},
        {std::nullopt, QStringLiteral("de"), QStringLiteral("de")},
        {LanguageChoice::ru, QStringLiteral("de"), QStringLiteral("ru")},
        {LanguageChoice::auto_, QStringLiteral("de"), std::nullopt},
    };
    for (const auto& example : cases) {
        const DecodingOptions options = DecodingOptions::make(Task::transcribe, example.choice, example.stored, {}, {});
        EXPECT_EQ(options.language, example.language) << example.stored.toStdString();
        // The flag must be the exact opposite of a set language: both together, or neither, would
        // leave the decoder with contradictory orders.
        EXPECT_EQ(options.detectLanguage, !example.language.has_value());
    }
    EXPECT_EQ(DecodingOptions::make(Task::translate, {}, {}, {}, {}).task, Task::translate);
}

TEST(DecodingOptions, TheVocabularyBecomesAPromptOnlyWithATokenizer)
{
    QStringList encoded;
    // Stands in for a tokenizer: it keeps the text it was given and returns that text's length
    // followed by a fixed 7, so the tokens show which string was encoded.
    const DecodingOptions::Encoder encoder = [&](const QString& text) {
        encoded.append(text);
        return std::vector<int>{static_cast<int>(text.size()), 7};
    };
    using Task = DecodingOptions::Task;
    EXPECT_FALSE(DecodingOptions::make(Task::transcribe, {}, {}, QStringLiteral(" \n\t "), encoder).promptTokens);
    EXPECT_FALSE(DecodingOptions::make(Task::transcribe, {}, {}, QStringLiteral("Quillmarsh"), {}).promptTokens)
        << "no engine loaded";
    // The vocabulary is trimmed and gets one leading space before it is encoded: 1 for the space,
    // 10 for the first word, 2 for the comma and space and 6 for the last word make 19.
    EXPECT_EQ(DecodingOptions::make(Task::transcribe, {}, {}, QStringLiteral("\n Quillmarsh, GigaAM \n"), encoder)
                  .promptTokens,
              (std::vector<int>{19, 7}));
    // A single entry also proves that the blank vocabulary above never reached the encoder.
    EXPECT_EQ(encoded, QStringList{QStringLiteral(" Quillmarsh, GigaAM")});
}

TEST(DecodingOptions, FromSettingsReadsTheLanguageAndTheVocabulary)
{
    UserDefaults& defaults = UserDefaults::standard();
    SettingsKeys::languageRaw.write(defaults, QStringLiteral("es"));
    SettingsKeys::customVocabulary.write(defaults, QStringLiteral("Lanterwick"));
    // The encoder ignores its text and returns one token, so a set prompt shows that the stored
    // vocabulary was found and was not blank.
    const DecodingOptions options = DecodingOptions::fromSettings(
        DecodingOptions::Task::transcribe, std::nullopt, [](const QString&) { return std::vector<int>{1}; });
    EXPECT_EQ(options.language, QStringLiteral("es"));
    EXPECT_EQ(options.promptTokens, std::vector<int>{1});
    // The checks above are EXPECTs, which do not leave the test on failure, so the keys are
    // removed even then; an ASSERT here could leak them into later tests.
    SettingsKeys::languageRaw.remove(defaults);
    SettingsKeys::customVocabulary.remove(defaults);
}

TEST(PinnedWhisperSpec, AnswersOnlyForAPinnedWhisperVariantSpelledExactly)
{
    const auto small = AdaptiveModelSpec::pinnedSpec(QStringLiteral("openai_whisper-small_216MB"));
    ASSERT_TRUE(small.has_value());
    EXPECT_EQ(small->id, AdaptiveModelID::whisperSmall216MB);
    // Both come from the bundled Whisper pins: the ggml files' repository and revision.
    EXPECT_EQ(small->revision, QStringLiteral("5359861c739e955e79d9a303bcbc70fb988958b1"));
    EXPECT_EQ(small->repository, QStringLiteral("ggerganov/whisper.cpp"));
    const auto turbo = AdaptiveModelSpec::pinnedSpec(QStringLiteral("openai_whisper-large-v3-v20240930_turbo_632MB"));
    ASSERT_TRUE(turbo.has_value());
    EXPECT_EQ(turbo->id, AdaptiveModelID::whisperLargeV3Turbo632MB);

    // Names of other engines, a different letter case, a missing size suffix and an empty name all
    // give no spec, since the lookup neither folds case nor matches a prefix.
    for (const char* other : {"gigaam-v3", "qwen3tts", "OPENAI_WHISPER-SMALL_216MB", "openai_whisper-small", ""})
        EXPECT_FALSE(AdaptiveModelSpec::pinnedSpec(QString::fromLatin1(other))) << other;
}

TEST(PinnedWhisperSpec, ARevisionThatIsNotAFullLowerCaseCommitIsNotPinned)
{
    // A copy, so the edits below do not reach the real catalog.
    std::vector<AdaptiveModelSpec> records = AdaptiveModelSpec::catalog();
    records[0].repository = QStringLiteral("owner/models");
    // The changed repository coming back shows that the given records are searched. It also shows
    // that this record is accepted while its revision is intact, without which the refusals below
    // would prove nothing.
    EXPECT_EQ(AdaptiveModelSpec::pinnedSpecIn(records, records[0].preferenceValue)->repository,
              QStringLiteral("owner/models"));
    // The four variants are upper case, 39 characters, 41 characters, and 40 with a last one that
    // is not hexadecimal. The list is complete before the first pass, so overwriting the revision
    // in the loop does not alter later variants. The upper-case one differs only if the revision
    // contains a letter.
    for (const QString& revision : {records[0].revision.toUpper(), records[0].revision.left(39),
                                    records[0].revision + u'0', records[0].revision.left(39) + u'g'}) {
        records[0].revision = revision;
        EXPECT_FALSE(AdaptiveModelSpec::pinnedSpecIn(records, records[0].preferenceValue)) << revision.toStdString();
    }
}

// Is both a std::runtime_error and a TelemetryCodedError, so its own code has to win over the
// "unknown" that a bare runtime_error gets.
class CodedFailure : public std::runtime_error, public TelemetryCodedError {
public:
    CodedFailure() : std::runtime_error("coded") {}
    QString telemetryCode() const override { return QStringLiteral("model.incomplete"); }
};

// Takes the error by value in its concrete type, because make_exception_ptr copies the static
// type; a parameter of a base class would slice off what the mapping looks for.
template <typename Error>
QString codeOf(Error error)
{
    return telemetryFailureCode(std::make_exception_ptr(error));
}

TEST(TelemetryFailureCode, NamesEachKindOfError)
{
    EXPECT_EQ(codeOf(CancellationError()), QStringLiteral("cancelled"));
    EXPECT_EQ(codeOf(CodedFailure()), QStringLiteral("model.incomplete"));
    EXPECT_EQ(codeOf(HttpError(HttpError::Kind::TimedOut)), QStringLiteral("network.timeout"));
    EXPECT_EQ(codeOf(HttpError(HttpError::Kind::CannotFindHost)), QStringLiteral("network.dns"));
    EXPECT_EQ(codeOf(HttpError(HttpError::Kind::SecureConnectionFailed)), QStringLiteral("network.tls"));
    EXPECT_EQ(codeOf(std::system_error(ENOSPC, std::generic_category())), QStringLiteral("disk.full"));
    // filesystem_error derives from system_error, so the error code it carries decides and not its
    // "write" message.
    EXPECT_EQ(codeOf(std::filesystem::filesystem_error("write", std::error_code(EROFS, std::generic_category()))),
              QStringLiteral("disk.readonly"));
    // This code belongs to the future category; its number is not an errno and must not be looked
    // up as one.
    EXPECT_EQ(codeOf(std::system_error(std::make_error_code(std::future_errc::broken_promise))),
              QStringLiteral("unknown"));
    EXPECT_EQ(codeOf(std::runtime_error("anything")), QStringLiteral("unknown"));
}

TEST(TelemetryFailureCode, MapsURLAndSystemErrorCodes)
{
    // A code without a name of its own keeps its number without the sign, as -1206 becomes
    // "network.1206".
    const std::pair<long long, const char*> urlCases[] = {
        {-999, "cancelled"}, {-1001, "network.timeout"}, {-1006, "network.dns"}, {-1004, "network.refused"},
        {-1005, "network.lost"}, {-1009, "network.offline"}, {-1013, "http.401"}, {-1102, "disk.denied"},
        {-1010, "network.redirect"}, {-1017, "network.badResponse"}, {-1100, "network.unavailable"},
        {-1205, "network.tls"}, {-1022, "network.tls"}, {-3005, "disk.writeFailed"}, {-1206, "network.1206"},
    };
    for (const auto& [code, expected] : urlCases)
        EXPECT_EQ(urlErrorTelemetryCode(code), QString::fromLatin1(expected)) << code;
    // Here the fallback is "posix." and the number, which for EINTR is 4.
    const std::pair<int, const char*> posixCases[] = {
        {EPERM, "disk.denied"}, {EACCES, "disk.denied"}, {ENOENT, "file.missing"}, {ENOSPC, "disk.full"},
        {EROFS, "disk.readonly"}, {EPIPE, "network.lost"}, {ECONNRESET, "network.lost"},
        {ENETUNREACH, "network.unavailable"}, {ETIMEDOUT, "network.timeout"}, {ECONNREFUSED, "network.refused"},
        {EDQUOT, "disk.quota"}, {EINTR, "posix.4"},
    };
    for (const auto& [error, expected] : posixCases)
        EXPECT_EQ(posixErrorTelemetryCode(error), QString::fromLatin1(expected)) << error;
}

class RecordedEvents final : public UsageEvents {
public:
    void record(const QString& name, const QMap<QString, double>& numbers,
                const QMap<QString, QString>& tags) override
    {
        // The lines below leave numbers out, so an event that carried some must fail here instead
        // of losing them unnoticed.
        EXPECT_TRUE(numbers.isEmpty());
        QStringList line{name};
        // QMap iterates in key order, so "code" comes before "engine" in a line whatever order the
        // sender used.
        for (auto it = tags.cbegin(); it != tags.cend(); ++it)
            line.append(it.key() + u'=' + it.value());
        events.append(line.join(u' '));
    }
    QStringList events;
};

TEST(RecordEngineStatus, RecordsOnlyAChangeOfAnEnginesStatus)
{
    const auto events = std::make_shared<RecordedEvents>();
    TranscriptionTelemetry telemetry(events);
    // Six calls give four events. The last status is kept for each engine, so the repeated whisper
    // "ready" is dropped while the same word for gigaam is recorded; the failure is recorded once,
    // and the return to "ready" counts as a change again.
    telemetry.recordEngineStatus(QStringLiteral("whisper"), QStringLiteral("ready"), std::nullopt);
    telemetry.recordEngineStatus(QStringLiteral("whisper"), QStringLiteral("ready"), std::nullopt);
    telemetry.recordEngineStatus(QStringLiteral("gigaam"), QStringLiteral("ready"), std::nullopt);
    telemetry.recordEngineStatus(QStringLiteral("whisper"), QStringLiteral("failed:prepare.timeout"),
                                 QStringLiteral("prepare.timeout"));
    telemetry.recordEngineStatus(QStringLiteral("whisper"), QStringLiteral("failed:prepare.timeout"),
                                 QStringLiteral("prepare.timeout"));
    telemetry.recordEngineStatus(QStringLiteral("whisper"), QStringLiteral("ready"), std::nullopt);
    EXPECT_EQ(events->events, (QStringList{"engine.ready engine=whisper", "engine.ready engine=gigaam",
                                           "engine.failed code=prepare.timeout engine=whisper",
                                           "engine.ready engine=whisper"}));
    EXPECT_EQ(telemetry.failureCode(std::make_exception_ptr(CodedFailure())), QStringLiteral("model.incomplete"));
}

TEST(ProductHealthUsageEvents, HandsEachEventToProductHealthOnTheMainThreadWithoutWaiting)
{
    const auto health = std::make_shared<test::FakeProductHealthControl>();
    ProductHealthUsageEvents events(health);
    std::thread worker([&] {
        // Both maps are temporaries that are gone when record returns, so the pending event has to
        // own its values.
        events.record(QStringLiteral("model.download.started"), {{QStringLiteral("bytes"), 2.0}},
                      {{QStringLiteral("model"), QStringLiteral("small")}});
    });
    // The main thread blocks here without running its event loop. A record that waited for the
    // main thread would therefore hang the test.
    worker.join();
    EXPECT_TRUE(health->events.isEmpty()) << "recorded only in the main thread's own turn";
    test::drainMainThread();
    // An ASSERT, because the lines below index the first event.
    ASSERT_EQ(health->events.size(), 1);
    EXPECT_EQ(std::get<0>(health->events[0]), QStringLiteral("model.download.started"));
    EXPECT_EQ(std::get<1>(health->events[0]).value(QStringLiteral("bytes")), 2.0);
    EXPECT_EQ(std::get<2>(health->events[0]).value(QStringLiteral("model")), QStringLiteral("small"));
}

} // namespace
} // namespace qm
