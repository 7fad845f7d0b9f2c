// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace qm {

class AppSettings;
class SpeakerDetection;
class WorkPool;

// The Transcription pane's speaker detection: the switch, and while it is on
// the expected number of speakers, the back end (developers only), the
// quality switch and the readiness line with "Install". Changing the count,
// the back end or the quality drops a preparation made for the old settings.
class SpeakerDetectionSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Transcription pane")
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY settingsChanged)
    Q_PROPERTY(int speakerCount READ speakerCount WRITE setSpeakerCount NOTIFY settingsChanged)
    Q_PROPERTY(QString speakerCountText READ speakerCountText NOTIFY textsChanged)
    Q_PROPERTY(bool showsEngineRow READ showsEngineRow NOTIFY settingsChanged)
    Q_PROPERTY(int methodIndex READ methodIndex WRITE setMethodIndex NOTIFY settingsChanged)
    Q_PROPERTY(bool maxQuality READ maxQuality WRITE setMaxQuality NOTIFY settingsChanged)
    Q_PROPERTY(bool preparing READ preparing NOTIFY stateChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY stateChanged)
    Q_PROPERTY(bool canInstall READ canInstall NOTIFY stateChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY stateChanged)

public:
    static constexpr int maximumSpeakers = 10;

    // `speakers` may be null: nothing is prepared and nothing is cancelled.
    // The preparation runs on `work`, which outlives this model.
    SpeakerDetectionSettingsModel(WorkPool& work, AppSettings& settings, std::shared_ptr<SpeakerDetection> speakers,
                                  QObject* parent = nullptr);

    bool enabled() const;
    void setEnabled(bool on);
    int speakerCount() const;
    // Clamped to 0...10; 0 detects the number.
    void setSpeakerCount(int count);
    QString speakerCountText() const;
    bool showsEngineRow() const;
    // 0: the offline diarizer, 1: the pyannote-style pipeline.
    int methodIndex() const;
    void setMethodIndex(int index);
    bool maxQuality() const;
    void setMaxQuality(bool on);
    bool preparing() const;
    bool ready() const;
    bool canInstall() const;
    // The service's note, or a plain sentence in its place while model names
    // are hidden and the note names a model, engine or file.
    QString statusText() const;

    // "Install": prepares the models on a worker.
    Q_INVOKABLE void install();

signals:
    void settingsChanged();
    void textsChanged();
    void stateChanged();

private:
    void cancelPreparation();

    WorkPool& m_work;
    AppSettings& m_settings;
    std::shared_ptr<SpeakerDetection> m_speakers;
};

} // namespace qm
