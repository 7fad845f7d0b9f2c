// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QString>

#include <exception>
#include <optional>

namespace qm {

// What the transcription service asks of the adaptive model setup and the
// usage record while it prepares its model: the pinned snapshot of a variant,
// failure codes, engine states and local usage events. Any thread.
class TranscriptionNeighbours {
public:
    // The catalog's pin of a Whisper variant.
    struct PinnedSnapshot {
        QString repository;
        QString revision;
    };

    virtual ~TranscriptionNeighbours() = default;

    // The pinned snapshot of the variant, or none when the catalog does not pin it.
    virtual std::optional<PinnedSnapshot> pinnedSnapshot(const QString& model) const = 0;
    // The short failure code of an error for usage events.
    virtual QString failureCode(const std::exception_ptr& error) const = 0;
    // Records an engine's state ("ready", "failed:<code>"); a repeat records nothing.
    virtual void recordEngineStatus(const QString& engine, const QString& status,
                                    const std::optional<QString>& code) = 0;
    // Records one local usage event; never waited for.
    virtual void recordEvent(const QString& name, const QMap<QString, double>& numbers,
                             const QMap<QString, QString>& tags) = 0;
    // Bytes available on the volume that holds `path`; none when unknown.
    virtual std::optional<qint64> availableBytes(const QString& path) const = 0;
};

} // namespace qm
