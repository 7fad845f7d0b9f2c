// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/FileRunErrorText.h"

#include "base/CancellationError.h"
#include "core/CausedFailure.h"
#include "core/Localization.h"
#include "platform/http/HttpError.h"
#include "services/media/UserMessageError.h"
#include "speech/diarization/AudioSampleLoaderError.h"
#include "speech/server/MLXAudioClientError.h"
#include "speech/system/AppleSpeechEngine.h"
#include "speech/system/SpeechAudioFileError.h"

namespace qm {

// Reads a file run's failure for three questions: what to tell the user, what caused it, and
// whether the file changed during reading. The text and the change test rethrow the exception and
// choose by its type, while the cause falls back on the text when the error carries none. Nothing
// is kept between calls.
QString failureText(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AppleSpeechEngine::EngineError& error) {
        return error.message();
    } catch (const SpeechAudioFileError& error) {
        return error.message();
    } catch (const UserMessageError& error) {
        return error.message();
    } catch (const MLXAudioClientError& error) {
        return error.message();
    } catch (const HttpError& error) {
        return localizedFromDefaults(error.message());
    } catch (const AudioSampleLoaderError& error) {
        // A file changed while it was read says so; the loader's other own
        // faults and the media libraries' keep their text.
        if (error.domain() == QLatin1String(AudioSampleLoaderError::loaderDomain)
            && error.code() == AudioSampleLoaderError::changedWhileRead)
            return localizedFromDefaults(u"the file changed while it was read"_qs);
        return QString::fromUtf8(error.what());
    } catch (const CancellationError&) {
        return localizedFromDefaults(u"Cancelled"_qs);
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return localizedFromDefaults(u"Unknown error"_qs);
    }
}

std::optional<FailureCause> failureCauseOf(const std::exception_ptr& failure)
{
    // A cause carried by the error wins over its words. The words searched otherwise are those of
    // failureText, so they may already be in the interface language.
    if (const std::optional<FailureCause> carried = UserMessageError::causeOf(failure))
        return carried;
    // An engine's or a library's words: read here, where they enter.
    return causedFailureOfWords(failureText(failure)).cause;
}

bool isChangedWhileRead(const std::exception_ptr& failure)
{
    try {
        // Two readers report the same event in different ways, one by a cause and the other by a
        // domain and a code, so both types are caught. Any other failure counts as unchanged.
        std::rethrow_exception(failure);
    } catch (const SpeechAudioFileError& error) {
        return error.cause() == SpeechAudioFileError::Cause::changedWhileRead;
    } catch (const AudioSampleLoaderError& error) {
        // The code is compared only within the loader's own domain, because this error type also
        // carries other domains, whose numbers have their own meaning.
        return error.domain() == QLatin1String(AudioSampleLoaderError::loaderDomain)
               && error.code() == AudioSampleLoaderError::changedWhileRead;
    } catch (...) {
        return false;
    }
}

} // namespace qm
