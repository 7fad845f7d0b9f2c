// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

class SystemAudioCaptureController;

// The card of a running system-audio or application-audio recording, shown by
// the home status strip and the record pane while the capture runs: what is
// recorded, the capture's note, a ring that follows the loudness, and the two
// ways to end it. Both ends only ever stop: pressed after the capture is over
// (a second click, a stop by itself) they do nothing, never start a new one.
// Main thread only.
class SystemAudioRecordingCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the views that show a running recording")
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(bool ringVisible READ ringVisible NOTIFY changed)
    Q_PROPERTY(double ringScale READ ringScale NOTIFY changed)

public:
    explicit SystemAudioRecordingCardModel(SystemAudioCaptureController& capture, QObject* parent = nullptr);

    // "REC · " followed by what is recorded.
    QString title() const;
    QString note() const;
    // The ring shows above a level of 0.02 and grows to 1.6 times its size at 0.2.
    bool ringVisible() const { return ringVisibleAt(levelNow()); }
    double ringScale() const { return ringScaleAt(levelNow()); }
    static bool ringVisibleAt(float level);
    static double ringScaleAt(float level);

    // Stops the capture and throws the audio away.
    Q_INVOKABLE void discard();
    // Stops the capture and transcribes it into the library, passing the
    // meeting program's identifiers when the label names one.
    Q_INVOKABLE void stopAndTranscribe();

signals:
    void changed();

private:
    float levelNow() const;

    SystemAudioCaptureController& m_capture;
};

} // namespace qm
