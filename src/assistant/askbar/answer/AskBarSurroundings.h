// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CausedFailure.h"
#include "services/sources/TrackedSource.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace qm {

// What the Ask panel reads of the rest of the application, and the few things
// it asks of it: Listen mode, the tracked source with the reading position in
// it, read-aloud, the media the panel paused and the model downloads. The
// application hands over its shared services (ServiceAskBarSurroundings);
// tests and the rendering tool hand over a double. `changed` follows every
// change of what these getters return. Main thread only.
class AskBarSurroundings : public QObject {
    Q_OBJECT

public:
    // Listen mode at one moment.
    struct ListenState {
        bool isListening = false;
        // What is being captured (read whether or not a session runs).
        QString sourceLabel;
        // Every chunk's text joined by single spaces, trimmed; empty before the first.
        QString transcript;
        double totalSecondsCaptured = 0;
        // Why the last start was refused, with its cause when one is known.
        std::optional<CausedFailure> lastError;
        // The session's first and last chunk; none before the first.
        std::optional<QUuid> firstChunkID;
        std::optional<QDateTime> lastChunkAt;
    };

    // The first running model download.
    struct Download {
        QString displayName;
        // Its role label ("Local AI", "Offline voice", ...), localised.
        QString category;
        std::optional<double> fraction;
    };

    using QObject::QObject;

    virtual ListenState listenState() const = 0;
    // Starts Listen mode, or stops the running session; the state follows.
    virtual void toggleListening() = 0;
    virtual void clearListenError() = 0;

    virtual std::optional<TrackedSource> activeSource() const = 0;
    // The ids of every tracked source, for the answer's citation chips.
    virtual QStringList trackedSourceIDs() const = 0;
    // The reading position in the active source's transcript, in characters.
    virtual std::optional<qsizetype> readingOffset() const = 0;
    virtual QString readingSummary() const = 0;

    virtual std::optional<Download> firstDownload() const = 0;

    virtual bool isSpeaking() const = 0;
    virtual void speak(const QString& text) = 0;
    virtual void stopSpeaking() = 0;

    // Media the panel paused is still waiting to be resumed.
    virtual bool pausedMedia() const = 0;

signals:
    void changed();
};

} // namespace qm
