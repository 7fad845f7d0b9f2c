// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/types/LanguageChoice.h"
#include "services/view/transcribe/JobSheetChoiceListModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qm {

class AdaptiveSetupControl;
class JobSheetWindow;
class SettingsWatch;
class SpeakerPreparation;
class SpeechModelDownload;
class SpeechModelInventory;
class UserDefaults;

// The job setup sheet: which speech model the job will use, its language and
// speaker detection, then Start or Cancel. It holds no job settings of its
// own: every control reads and writes its settings key at once, so a choice
// is used by this job and stays the default for the next. The window decides
// what its three buttons do. Main thread.
class JobSetupSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the transcribe section's registration")
    Q_PROPERTY(JobSheetChoiceListModel* languages READ languages CONSTANT)
    Q_PROPERTY(JobSheetChoiceListModel* speakerEngines READ speakerEngines CONSTANT)
    // The staged job.
    Q_PROPERTY(QString fileName READ fileName NOTIFY changed)
    Q_PROPERTY(bool isRemoteURL READ isRemoteURL NOTIFY changed)
    Q_PROPERTY(QString headerSymbol READ headerSymbol NOTIFY changed)
    Q_PROPERTY(QString startTitle READ startTitle NOTIFY changed)
    Q_PROPERTY(bool canStart READ canStart NOTIFY changed)
    // The settings.
    Q_PROPERTY(QString speechHeading READ speechHeading NOTIFY changed)
    Q_PROPERTY(QString speechModelLabel READ speechModelLabel NOTIFY changed)
    Q_PROPERTY(int languageIndex READ languageIndex WRITE setLanguageIndex NOTIFY changed)
    Q_PROPERTY(QString languageName READ languageName NOTIFY changed)
    // The sentence that refuses a language no installed engine recognises; empty otherwise.
    Q_PROPERTY(QString languageNotice READ languageNotice NOTIFY changed)
    // What a download would add to the languages offered; empty when all are.
    Q_PROPERTY(QString languageDownloadLine READ languageDownloadLine NOTIFY changed)
    // The button that offers the model which would transcribe the refused
    // language; empty when there is none. "Downloading…" while it downloads.
    Q_PROPERTY(QString downloadOfferTitle READ downloadOfferTitle NOTIFY changed)
    Q_PROPERTY(bool isDownloadingModel READ isDownloadingModel NOTIFY changed)
    // The download's progress, or why it failed.
    Q_PROPERTY(QString downloadNote READ downloadNote NOTIFY changed)
    Q_PROPERTY(bool speakerDetectionAvailable READ speakerDetectionAvailable NOTIFY changed)
    Q_PROPERTY(QString speakerDetectionNotice READ speakerDetectionNotice NOTIFY changed)
    Q_PROPERTY(bool developerMode READ developerMode NOTIFY changed)
    Q_PROPERTY(bool detectSpeakers READ detectSpeakers WRITE setDetectSpeakers NOTIFY changed)
    Q_PROPERTY(int speakerEngineIndex READ speakerEngineIndex WRITE setSpeakerEngineIndex NOTIFY changed)
    Q_PROPERTY(QString speakerEngineValue READ speakerEngineValue NOTIFY changed)
    Q_PROPERTY(int speakerCount READ speakerCount WRITE setSpeakerCount NOTIFY changed)
    Q_PROPERTY(QString speakerCountText READ speakerCountText NOTIFY changed)
    Q_PROPERTY(bool maxQuality READ maxQuality WRITE setMaxQuality NOTIFY changed)
    // Fixed texts.
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString downloadCaption READ downloadCaption NOTIFY changed)
    Q_PROPERTY(QString changeModelsTitle READ changeModelsTitle NOTIFY changed)
    Q_PROPERTY(QString changeModelsHelp READ changeModelsHelp NOTIFY changed)
    Q_PROPERTY(QString languageHeading READ languageHeading NOTIFY changed)
    Q_PROPERTY(QString languageCaption READ languageCaption NOTIFY changed)
    Q_PROPERTY(QString speakersHeading READ speakersHeading NOTIFY changed)
    Q_PROPERTY(QString detectSpeakersTitle READ detectSpeakersTitle NOTIFY changed)
    Q_PROPERTY(QString speakerEngineAccessibleName READ speakerEngineAccessibleName NOTIFY changed)
    Q_PROPERTY(QString speakerCountHeading READ speakerCountHeading NOTIFY changed)
    Q_PROPERTY(QString speakerDetectionHeading READ speakerDetectionHeading NOTIFY changed)
    Q_PROPERTY(QString maxQualityTitle READ maxQualityTitle NOTIFY changed)
    Q_PROPERTY(QString cancelTitle READ cancelTitle NOTIFY changed)

public:
    static constexpr int maximumSpeakers = 10;
    // The developer picker's value for speaker detection turned off.
    static constexpr const char* speakersOff = "off";

    // `setup` tells which languages and options the installed engines can
    // do: the pickers offer those, and a choice they cannot do is refused here;
    // `download` fetches the model that a refusal offers.
    JobSetupSheetModel(JobSheetWindow& window, UserDefaults& defaults, SpeechModelInventory& inventory,
                       SpeakerPreparation& speakers, AdaptiveSetupControl& setup, SpeechModelDownload& download,
                       QObject* parent = nullptr);
    ~JobSetupSheetModel() override;

    JobSheetChoiceListModel* languages() { return &m_languages; }
    JobSheetChoiceListModel* speakerEngines() { return &m_speakerEngines; }

    QString fileName() const;
    bool isRemoteURL() const;
    QString headerSymbol() const;
    QString startTitle() const;
    // The window can start a job and an installed engine recognises the language.
    bool canStart() const;

    QString speechHeading() const;
    QString speechModelLabel() const;
    // "language.choice" as a row of `languages`; a value that does not parse reads as auto.
    int languageIndex() const;
    void setLanguageIndex(int row);
    QString languageName() const;
    QString languageNotice() const;
    QString languageDownloadLine() const;
    QString downloadOfferTitle() const;
    bool isDownloadingModel() const;
    QString downloadNote() const;
    bool speakerDetectionAvailable() const;
    QString speakerDetectionNotice() const;
    bool developerMode() const;
    bool detectSpeakers() const;
    // Only the switch: it does not cancel a preparation.
    void setDetectSpeakers(bool on);
    // "off" while speaker detection is off, else "diar.method", as a row of `speakerEngines`.
    int speakerEngineIndex() const;
    void setSpeakerEngineIndex(int row);
    QString speakerEngineValue() const;
    // 0 means automatic; writes are clamped to 0…10.
    int speakerCount() const;
    void setSpeakerCount(int count);
    QString speakerCountText() const;
    bool maxQuality() const;
    void setMaxQuality(bool on);

    QString title() const;
    QString downloadCaption() const;
    QString changeModelsTitle() const;
    QString changeModelsHelp() const;
    QString languageHeading() const;
    QString languageCaption() const;
    QString speakersHeading() const;
    QString detectSpeakersTitle() const;
    QString speakerEngineAccessibleName() const;
    QString speakerCountHeading() const;
    QString speakerDetectionHeading() const;
    QString maxQualityTitle() const;
    QString cancelTitle() const;

    Q_INVOKABLE void start();
    Q_INVOKABLE void cancel();
    // Parks the job with the window and asks for the Models & Quality pane of Settings.
    Q_INVOKABLE void openModelSettings();
    // Starts the download the offer names; the installed engines are scanned
    // again once it has prepared the model.
    Q_INVOKABLE void downloadModel();

signals:
    void changed();

private:
    void fillChoices();
    void choicesChanged();
    void speakerSettingChanged();
    void downloadFinished();
    // The language chosen, else the one a job starts at (`startingLanguage`),
    // else "Auto".
    LanguageChoice savedLanguage() const;
    // Model names are shown (the settings' "show model names").
    bool showsModelNames() const;
    // While nothing is chosen, the one language the installed engines speak
    // where none identifies the language; none otherwise.
    std::optional<LanguageChoice> startingLanguage() const;
    QString usualLanguageCaption() const;

    JobSheetWindow& m_window;
    UserDefaults& m_defaults;
    SpeechModelInventory& m_inventory;
    SpeakerPreparation& m_speakers;
    AdaptiveSetupControl& m_setup;
    SpeechModelDownload& m_download;
    JobSheetChoiceListModel m_languages{this};
    JobSheetChoiceListModel m_speakerEngines{this};
    SettingsWatch* m_watch = nullptr;
    SettingsWatch* m_speakerWatch = nullptr;
    qint64 m_seenSpeakerCount = 0;
    bool m_seenMaxQuality = true;
};

} // namespace qm
