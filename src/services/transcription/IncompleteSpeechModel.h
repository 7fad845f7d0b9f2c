// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include "models/adaptive/TelemetryCodedError.h"

#include <QString>

#include <stdexcept>

namespace qm {

// A downloaded Whisper model folder lacks required files; `missing` names them
// relative to the folder.
class IncompleteSpeechModel : public std::runtime_error, public TelemetryCodedError {
public:
    static constexpr auto failureCode = "model.incomplete";
    QString telemetryCode() const override { return QString::fromLatin1(failureCode); }
    explicit IncompleteSpeechModel(QStringList missing)
        : std::runtime_error("The speech model folder is incomplete."), m_missing(std::move(missing))
    {
    }
    const QStringList& missing() const { return m_missing; }

private:
    QStringList m_missing;
};

} // namespace qm
