// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/transcription/TranscriptionNeighbours.h"

namespace qm {

// The neighbours of the running application.
class DefaultTranscriptionNeighbours final : public TranscriptionNeighbours {
public:
    std::optional<PinnedSnapshot> pinnedSnapshot(const QString& model) const override;
    QString failureCode(const std::exception_ptr& error) const override;
    void recordEngineStatus(const QString& engine, const QString& status, const std::optional<QString>& code) override;
    void recordEvent(const QString& name, const QMap<QString, double>& numbers,
                     const QMap<QString, QString>& tags) override;
    std::optional<qint64> availableBytes(const QString& path) const override;
};

} // namespace qm
