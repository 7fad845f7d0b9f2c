// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/DefaultTranscriptionNeighbours.h"

#include "base/CancellationError.h"
#include "services/transcription/IncompleteSpeechModel.h"
#include "services/transcription/SpeechEngineTimeout.h"
#include "services/transcription/WhisperModelSizes.h"

namespace qm {

// PENDING-ADAPTIVE-CATALOG: the adaptive catalog's pin lookup, the failure
// codes, the engine-state record and the usage events come from their own
// areas; until they are in the tree, no variant is pinned (every preparation
// ends with the refusal note), codes are the service's own errors' and events
// go nowhere.
std::optional<TranscriptionNeighbours::PinnedSnapshot> DefaultTranscriptionNeighbours::pinnedSnapshot(const QString&) const
{
    return std::nullopt;
}

QString DefaultTranscriptionNeighbours::failureCode(const std::exception_ptr& error) const
{
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        return u"cancelled"_qs;
    } catch (const SpeechEngineTimeout&) {
        return QString::fromLatin1(SpeechEngineTimeout::failureCode);
    } catch (const IncompleteSpeechModel&) {
        return QString::fromLatin1(IncompleteSpeechModel::failureCode);
    } catch (...) {
        return u"unknown"_qs;
    }
}

void DefaultTranscriptionNeighbours::recordEngineStatus(const QString&, const QString&, const std::optional<QString>&)
{
}

void DefaultTranscriptionNeighbours::recordEvent(const QString&, const QMap<QString, double>&,
                                                 const QMap<QString, QString>&)
{
}

std::optional<qint64> DefaultTranscriptionNeighbours::availableBytes(const QString& path) const
{
    return WhisperModelSizes::availableBytes(path);
}

} // namespace qm
