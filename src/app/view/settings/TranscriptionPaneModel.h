// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LinkHelperSettingsModel.h"
#include "SpeakerDetectionSettingsModel.h"
#include "TechnicalRecordSettingsModel.h"
#include "WhisperQualityListModel.h"
#include "core/types/LanguageChoice.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace qm {

class AdaptiveSetupControl;

class AppSettings;
class SpeakerDetection;
class TranscriptionStatus;
class WorkPool;

// The Transcription pane: the transcription language; for developers the
// speech engine, the Whisper-family model and the fast engine; then the link
// helper, the technical record, the model download region and speaker
// detection. Every control writes its setting at once; long work (a model
// load, the fast engine's install, the helper's check, the speaker models)
// runs on a worker and the pane follows the published state.
class TranscriptionPaneModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings section")
    Q_PROPERTY(QObject* settings READ settingsObject CONSTANT)
    Q_PROPERTY(bool showsEngineSections READ showsEngineSections NOTIFY settingsChanged)
    Q_PROPERTY(bool showsFastEngine READ showsFastEngine NOTIFY settingsChanged)
    Q_PROPERTY(QStringList languageNames READ languageNames NOTIFY textsChanged)
    // The sentence above the languages: the advice to pin one where an
    // installed engine detects the language, else what can be transcribed here.
    Q_PROPERTY(QString languageIntro READ languageIntro NOTIFY textsChanged)
    Q_PROPERTY(int languageIndex READ languageIndex WRITE setLanguageIndex NOTIFY settingsChanged)
    Q_PROPERTY(QString languageAccessibleValue READ languageAccessibleValue NOTIFY settingsChanged)
    Q_PROPERTY(QStringList engineNames READ engineNames NOTIFY textsChanged)
    Q_PROPERTY(int engineIndex READ engineIndex WRITE setEngineIndex NOTIFY settingsChanged)
    Q_PROPERTY(QString engineAccessibleValue READ engineAccessibleValue NOTIFY settingsChanged)
    Q_PROPERTY(WhisperQualityListModel* qualities READ qualities CONSTANT)
    Q_PROPERTY(bool isLoadingModel READ isLoadingModel NOTIFY transcriptionChanged)
    Q_PROPERTY(QString engineNote READ engineNote NOTIFY transcriptionChanged)
    Q_PROPERTY(bool mirrorsAvailable READ mirrorsAvailable NOTIFY mirrorsChanged)
    Q_PROPERTY(int regionIndex READ regionIndex WRITE setRegionIndex NOTIFY settingsChanged)
    Q_PROPERTY(QString regionAccessibleValue READ regionAccessibleValue NOTIFY settingsChanged)
    Q_PROPERTY(LinkHelperSettingsModel* helper READ helper CONSTANT)
    Q_PROPERTY(TechnicalRecordSettingsModel* record READ record CONSTANT)
    Q_PROPERTY(SpeakerDetectionSettingsModel* speakers READ speakers CONSTANT)

public:
    struct Context {
        AppSettings* settings = nullptr;                 // required
        // The pool the pane's long work runs on, owned by what outlives the pane; required.
        WorkPool* work = nullptr;
        TranscriptionStatus* transcription = nullptr;    // none: no models to choose
        // Loads a Whisper-family model as the user's choice, downloading it
        // when needed; blocks, so it runs on a worker. None: "Use" does nothing.
        std::function<void(const QString& modelName)> loadModel;
        // Loads the fast engine, installing its pack first; blocks. None: "Install" does nothing.
        std::function<void()> installFastEngine;
        // Whether this build's model manifest offers download mirrors; reads
        // the manifest, so it runs on a worker. None: no mirrors.
        std::function<bool()> mirrorsAvailable;
        LinkHelperSettingsModel::Helper helper;
        TechnicalRecordSettingsModel::Record record;
        std::shared_ptr<SpeakerDetection> speakers;       // none: nothing to prepare
        // What the installed speech engines can do; none: nothing is claimed
        // beyond the general advice.
        std::shared_ptr<AdaptiveSetupControl> setup;
    };

    explicit TranscriptionPaneModel(Context context, QObject* parent = nullptr);

    // The stored values of the download region menu, in order.
    static QStringList regionValues();

    QObject* settingsObject() const;
    bool showsEngineSections() const;
    bool showsFastEngine() const;
    QStringList languageNames() const;
    QString languageIntro() const;
    // While nothing is chosen, the one language the installed engines speak
    // where none identifies the language; none otherwise.
    std::optional<LanguageChoice> startingLanguage() const;
    int languageIndex() const;
    void setLanguageIndex(int index);
    QString languageAccessibleValue() const;
    // The engines offered, looked up, in order.
    QStringList engineNames() const;
    // The stored engine among them; the Whisper-family engine for any other.
    int engineIndex() const;
    // Chooses an engine as the user's own speech model.
    void setEngineIndex(int index);
    // The stored engine's own label, also for one that is not offered.
    QString engineAccessibleValue() const;
    WhisperQualityListModel* qualities() { return &m_qualities; }
    bool isLoadingModel() const;
    QString engineNote() const;
    // False until the manifest has been read.
    bool mirrorsAvailable() const { return m_mirrorsAvailable; }
    // -1 for a stored region that is none of the three.
    int regionIndex() const;
    void setRegionIndex(int index);
    QString regionAccessibleValue() const;
    LinkHelperSettingsModel* helper() { return m_helper; }
    TechnicalRecordSettingsModel* record() { return m_record; }
    SpeakerDetectionSettingsModel* speakers() { return m_speakers; }

    // The pane came on screen: the helper's version is read when unknown.
    Q_INVOKABLE void viewShown();
    // "Use" on a quality row.
    Q_INVOKABLE void useModel(const QString& modelName);
    // "Install" of the fast engine.
    Q_INVOKABLE void installFastEngine();

signals:
    void settingsChanged();
    void textsChanged();
    void transcriptionChanged();
    void mirrorsChanged();

private:
    void refreshQualities();

    Context m_context;
    WorkPool& m_work;
    WhisperQualityListModel m_qualities{this};
    LinkHelperSettingsModel* m_helper = nullptr;
    TechnicalRecordSettingsModel* m_record = nullptr;
    SpeakerDetectionSettingsModel* m_speakers = nullptr;
    bool m_mirrorsAvailable = false;
};

} // namespace qm
