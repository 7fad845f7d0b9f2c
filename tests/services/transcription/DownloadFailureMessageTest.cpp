// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/DownloadFailureMessage.h"

#include "base/CancellationError.h"
#include "core/FailureCause.h"
#include "core/Localization.h"
#include "models/RegionalModelDownloader.h"
#include "platform/UserDefaults.h"
#include "platform/http/HttpError.h"
#include "services/media/helper/HelperFailure.h"
#include "services/media/LinkTooSlowError.h"
#include "services/transcription/LinkFailureText.h"
#include "services/transcription/WhisperModelSizes.h"
#include "support/FailureCauseCases.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace qm {
namespace {

using ModelDownloadError = RegionalModelDownloader::DownloadError;

const auto dropped = u"The connection to the model host dropped. Press Install again — it continues where it stopped. If it keeps failing, the host may be blocked on this network."_qs;
const auto outOfSpace = u"This computer ran out of free space during the download. Free some space and press Install again."_qs;
const auto refused = u"The model host refused the download from this network. Try again later or through another network."_qs;

TEST(DownloadFailureMessageTest, EachKindOfFailureGetsItsOwnText)
{
    struct Case {
        const char* label;
        std::exception_ptr error;
        QString expected;
    };
    const Case cases[] = {
        {"no host", std::make_exception_ptr(HttpError(HttpError::Kind::CannotFindHost)), dropped},
        {"refused connection", std::make_exception_ptr(HttpError(HttpError::Kind::CannotConnect)), dropped},
        {"lost connection", std::make_exception_ptr(HttpError(HttpError::Kind::ConnectionLost)), dropped},
        {"TLS", std::make_exception_ptr(HttpError(HttpError::Kind::SecureConnectionFailed)), dropped},
        {"time-out", std::make_exception_ptr(HttpError(HttpError::Kind::TimedOut)),
         u"The model host stopped responding. This happens where it is throttled: try again, or connect through another network."_qs},
        {"cancelled", std::make_exception_ptr(CancellationError()),
         u"The download was stopped. Press Install to continue where it stopped."_qs},
        {"disk full", std::make_exception_ptr(std::system_error(ENOSPC, std::generic_category())), outOfSpace},
        {"no space in the text", std::make_exception_ptr(std::runtime_error("write: No space left")), outOfSpace},
        {"forbidden", std::make_exception_ptr(std::runtime_error("HTTP 403 Forbidden")), refused},
        {"anything else", std::make_exception_ptr(std::runtime_error("The pack is damaged.")),
         u"The download stopped: The pack is damaged. Press Install again — it continues where it stopped."_qs},
        {"installer's full disk", std::make_exception_ptr(ModelDownloadError::outOfSpace(u"/data/model.partial"_qs)),
         outOfSpace},
        {"no source has the file",
         std::make_exception_ptr(ModelDownloadError::allSourcesFailed(u"onnx/model.onnx"_qs, {u"upstream: HTTP 404"_qs}, false)),
         u"The download failed: All sources failed for onnx/model.onnx: upstream: HTTP 404"_qs},
        {"a source was cut",
         std::make_exception_ptr(ModelDownloadError::allSourcesFailed(u"onnx/model.onnx"_qs, {u"upstream: cut"_qs}, true)),
         u"The download stopped: All sources failed for onnx/model.onnx: upstream: cut Press Install again — it continues where it stopped."_qs},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DownloadFailureMessage::forError(c.error), c.expected) << c.label;
}

// The cause a failed download carries with its text: a refusal's, or the one
// the error's own words name; none where the text explains the failure itself
// (a dropped connection, a full disk), whatever the words beneath say.
TEST(DownloadFailureMessageTest, AFailureCarriesTheCauseItsErrorNames)
{
    const struct {
        const char* label;
        std::exception_ptr error;
        std::optional<FailureCause> cause;
    } cases[] = {
        {"the host refused", std::make_exception_ptr(ModelDownloadError::httpStatus(403)), FailureCause::downloadRefused},
        {"forbidden in the words", std::make_exception_ptr(std::runtime_error("HTTP 403 Forbidden")),
         FailureCause::downloadRefused},
        {"a library's words for no network", std::make_exception_ptr(std::runtime_error("The network connection was lost.")),
         FailureCause::noNetwork},
        {"a source of no known cause",
         std::make_exception_ptr(ModelDownloadError::allSourcesFailed(u"onnx/model.onnx"_qs, {u"upstream: cut"_qs}, true)),
         std::nullopt},
        {"a lost connection", std::make_exception_ptr(HttpError(HttpError::Kind::ConnectionLost)), std::nullopt},
        {"a full disk", std::make_exception_ptr(std::system_error(ENOSPC, std::generic_category())), std::nullopt},
    };
    for (const auto& c : cases) {
        const CausedFailure failure = DownloadFailureMessage::failureOf(c.error);
        EXPECT_EQ(failure.cause, c.cause) << c.label;
        EXPECT_EQ(failure.message, DownloadFailureMessage::forError(c.error)) << c.label;
    }
}

TEST(WhisperModelSizesTest, FreeSpaceAsksForTheShortfallRoundedUpToWholeGigabytes)
{
    struct Case {
        QString model;
        std::optional<qint64> available;
        std::optional<QString> expected;
    };
    const auto ask = [](int gigabytes) {
        return u"Not enough free space for the speech model. Free at least %1 GB and try again."_qs.arg(gigabytes);
    };
    const Case cases[] = {
        {u"openai_whisper-small_216MB"_qs, 2'000'000'000, ask(4)},
        {u"openai_whisper-small_216MB"_qs, 5'821'693'951, ask(1)},
        {u"openai_whisper-small_216MB"_qs, 5'821'693'952, std::nullopt},
        // "small" is tested before "turbo" for the space, "turbo" first for the size.
        {u"whisper-small-turbo"_qs, 5'821'693'952, std::nullopt},
        {u"openai_whisper-large-v3-v20240930_turbo_632MB"_qs, 5'821'693'952, ask(1)},
        {u"openai_whisper-large-v3-v20240930_turbo_632MB"_qs, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WhisperModelSizes::freeSpaceMessage(c.model, c.available), c.expected) << c.model.toStdString();
    EXPECT_EQ(WhisperModelSizes::expectedDownloadBytes(u"whisper-small-turbo"_qs), 645'668'913);
    EXPECT_EQ(WhisperModelSizes::expectedDownloadBytes(u"openai_whisper-small_216MB"_qs), 217'350'763);
    EXPECT_EQ(WhisperModelSizes::expectedDownloadBytes(u"gigaam-v3"_qs), 0);
    EXPECT_EQ(WhisperModelSizes::expectedDownloadBytes(u"gigaam-v3"_qs, {{u"gigaam-v3"_qs, 42}}), 42);
}

// A link whose server trickled until the overall limit says so, in each
// interface language, instead of asking to check the address.
TEST(DownloadFailureMessageTest, ATricklingLinkSaysTheDownloadWasTooSlow)
{
    const std::exception_ptr slow = std::make_exception_ptr(MediaDownloader::LinkTooSlowError());
    const struct {
        const char* language;
        QString expected;
    } cases[] = {
        {"en", u"The download was too slow and was stopped before it finished. Try again later or use another link."_qs},
        {"ru", u"Загрузка шла слишком медленно и была остановлена, не завершившись. Повторите попытку позже или используйте другую ссылку."_qs},
        {"es", u"La descarga era demasiado lenta y se detuvo antes de terminar. Inténtalo más tarde o usa otro enlace."_qs},
    };
    for (const auto& c : cases) {
        UserDefaults::standard().setString(u"ui.language"_qs, QString::fromLatin1(c.language));
        EXPECT_EQ(linkFailureText(slow, u"The request timed out."_qs), c.expected) << c.language;
    }
    UserDefaults::standard().setString(u"ui.language"_qs, u"en"_qs);
}

// A link's host that resolves to nothing (the direct download's and the
// helper's words for it) and a server that stopped sending read as their own
// causes in each interface language, never as a lost connection, a missing
// internet or an address to check.
TEST(DownloadFailureMessageTest, EachTransportFailureOfALinkReadsAsItsOwnCause)
{
    const auto http = [](HttpError::Kind kind) { return std::make_exception_ptr(HttpError(kind)); };
    const std::exception_ptr helperFailed = std::make_exception_ptr(std::runtime_error("helper failed"));
    const QString unresolved = u"ERROR: [generic] Unable to download webpage: <urlopen error [Errno -2] Name or "
                               u"service not known> (caused by TransportError('<urlopen error [Errno -2] Name or "
                               u"service not known>'))"_qs;
    const struct {
        const char* name;
        std::exception_ptr error;
        // The description as the link run has it; the helper's is already its sentence.
        QString (*description)(const QString& unresolved);
        FailureCause cause;
    } cases[] = {
        {"direct link, host not found", http(HttpError::Kind::CannotFindHost),
         [](const QString&) { return HttpError::messageFor(HttpError::Kind::CannotFindHost); },
         FailureCause::linkHostNotFound},
        {"video link, host not found", helperFailed,
         [](const QString& text) { return MediaDownloader::friendlyFailure(text); }, FailureCause::linkHostNotFound},
        {"stalled for the request's wait", http(HttpError::Kind::TimedOut),
         [](const QString&) { return HttpError::messageFor(HttpError::Kind::TimedOut); }, FailureCause::linkStalled},
        {"past the overall limit", std::make_exception_ptr(MediaDownloader::LinkTooSlowError()),
         [](const QString&) { return HttpError::messageFor(HttpError::Kind::TimedOut); }, FailureCause::linkTooSlow},
    };
    for (const char* language : test::interfaceLanguages) {
        const test::InterfaceLanguageScope scope(language);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " · " + language);
            const QString shown = linkFailureText(c.error, c.description(unresolved));
            EXPECT_EQ(shown, localized(failureCauseKey(c.cause)));
            EXPECT_EQ(failureCauseIn(shown), c.cause);
            // The cause comes with the text, so no surface reads it back.
            EXPECT_EQ(linkFailure(c.error, c.description(unresolved)).cause, c.cause);
        }
    }
    // A model host that does not resolve is the network's failure, not a link's.
    EXPECT_EQ(failureCauseIn(HttpError::messageFor(HttpError::Kind::CannotFindHost)), FailureCause::noNetwork);
}

// The download helper's own sentence names the cause of a failed link (the
// site could not be reached, the video is private) and stays on the card, in
// the interface language; an unknown technical text still gives the general one.
TEST(DownloadFailureMessageTest, TheHelpersSentenceOfAFailedLinkIsKept)
{
    const std::exception_ptr failed = std::make_exception_ptr(std::runtime_error("helper failed"));
    const struct {
        const char* language;
        QString expected;
    } cases[] = {
        {"en", u"The connection to the site was lost during the download. Check the connection and try again."_qs},
        {"ru", u"Во время скачивания прервалась связь с сайтом. Проверьте подключение и попробуйте снова."_qs},
    };
    for (const auto& c : cases) {
        UserDefaults::standard().setString(u"ui.language"_qs, QString::fromLatin1(c.language));
        const QString sentence = MediaDownloader::friendlyFailure(u"ERROR: unable to download webpage: timed out"_qs);
        EXPECT_EQ(linkFailureText(failed, sentence), c.expected) << c.language;
        EXPECT_EQ(linkFailureText(failed, MediaDownloader::updateAdvice()), MediaDownloader::updateAdvice()) << c.language;
    }
    UserDefaults::standard().setString(u"ui.language"_qs, u"en"_qs);
    EXPECT_EQ(linkFailure(failed, u"Traceback (most recent call last): KeyError"_qs),
              (CausedFailure{u"The link could not be processed. Check the address and try again."_qs, std::nullopt}));
}

// The link row and the notification of a failed link: every known cause, as
// the failing part writes it, reads as the cause's own sentence in each
// interface language, never as the advice to check the address; the cause
// the words name comes with the text.
TEST(DownloadFailureMessageTest, AFailedLinkOfAKnownCauseReadsAsTheCausesSentence)
{
    for (const char* language : test::interfaceLanguages) {
        const test::InterfaceLanguageScope scope(language);
        for (const test::FailureCauseCase& row : test::failureCauseCases()) {
            for (const QString& written : {row.written(false), row.written(true)}) {
                SCOPED_TRACE(std::string(language) + " · " + row.name + " · " + written.toStdString());
                const std::exception_ptr failed = std::make_exception_ptr(std::runtime_error(written.toStdString()));
                EXPECT_EQ(linkFailure(failed, written), (CausedFailure{row.sentence(), row.cause}));
            }
        }
    }
}

} // namespace
} // namespace qm
