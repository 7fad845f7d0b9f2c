// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/diarization/internal/DiarizationFailureText.h"

#include "base/CancellationError.h"
#include "speech/SpeechEngineError.h"
#include "speech/diarization/SpeakerDetectionUnavailableError.h"
#include "speech/gigaam/internal/GigaAMFailureText.h"

namespace qm::diarization {

bool isCancellation(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const CancellationError&) {
        return true;
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what()).contains(u"cancel", Qt::CaseInsensitive);
    } catch (...) {
        return false;
    }
}

namespace {

// The description of a failure in the interface language where its type has
// one, otherwise its own text.
QString failureDescription(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const SpeakerDetectionUnavailableError& error) {
        return error.localizedDescription();
    } catch (const SpeechEngineError& error) {
        return error.localizedDescription();
    } catch (...) {
        // The errors the engines share (catalog, installer, coordinator ...).
        return gigaam::failureDescription(std::current_exception());
    }
}

} // namespace

CausedFailure causedFailureOf(const std::exception_ptr& failure)
{
    return causedFailureOfWords(failureDescription(failure));
}

} // namespace qm::diarization
