// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

class MainWindowModel;

// The recording pill of the header bar and the home header row, over the
// window's dictation controller. While the microphone records it has the
// recording look (red dot, level ring, stop symbol, pressable); while it
// transcribes the transcribing look (blue dot, disabled). A dictation that
// could not start runs nothing, so the pill is not shown for it. Its texts
// are in the interface language. Main thread only.
class RecordingPillModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the main window model")
    // Dictation records or transcribes: the pill is on screen.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // The recording look: dictation listens.
    Q_PROPERTY(bool recording READ recording NOTIFY changed)
    // The microphone input level of the recording, 0...1.
    Q_PROPERTY(double level READ level NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString tooltip READ tooltip NOTIFY changed)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY changed)
    Q_PROPERTY(QString accessibleHint READ accessibleHint NOTIFY changed)

public:
    explicit RecordingPillModel(MainWindowModel* window);

    bool shown() const;
    bool recording() const;
    double level() const;
    QString text() const;
    QString tooltip() const;
    QString accessibleName() const;
    QString accessibleHint() const;

    // The pill's action: only while recording, stops the recording and has it
    // transcribed. The controller is called from the event loop, so the press
    // never waits for the transcription.
    Q_INVOKABLE void stopAndTranscribe();

signals:
    void changed();

private:
    MainWindowModel& m_window;
};

} // namespace qm
