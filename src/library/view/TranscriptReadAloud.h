// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

#include <QObject>
#include <QString>

#include <optional>

namespace qm {

// Reading the transcript aloud, as the detail's action bar reaches the speech
// synthesiser of a higher area: whether it speaks now (which names the bar's
// control "Stop" or "Read aloud"), and starting or stopping it. Problems show
// in the read-aloud bar, never to the caller. Main thread.
class TranscriptReadAloud : public QObject, public FeatureRole {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool isSpeaking() const = 0;
    // `language` is the transcript's language code when it has one.
    virtual void speak(const QString& text, const std::optional<QString>& language) = 0;
    virtual void stop() = 0;

signals:
    void isSpeakingChanged();
};

} // namespace qm
