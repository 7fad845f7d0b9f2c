// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DeepSearchCheckModel.h"
#include "SpeechPackProbe.h"
#include "TrackedSourceListModel.h"

#include "core/CausedFailure.h"
#include "llm/ResourceLimits.h"
#include "speech/voice/SupertonicState.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace qm {

class AppSettings;
class WorkPool;
class AssistantToolsControl;
class SourcesControl;
class SpeechSynthesizerControl;

// The "Listen & Ask" pane: what Listen mode hears, the Ask chord, the
// built-in Ask model, the assistant's autonomy, the read-aloud voice, web
// search and deep research, the wake word, the source library and tips.
// Switches write their settings at once. Each showing probes the local speech
// server and lets the automatic voice choice prefer a verified Qwen voice.
// Main thread.
class ListenPaneModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings section")
    Q_PROPERTY(QObject* settings READ settingsObject CONSTANT)
    Q_PROPERTY(TrackedSourceListModel* sources READ sources CONSTANT)
    Q_PROPERTY(DeepSearchCheckModel* deepSearch READ deepSearch CONSTANT)
    // Section visibility.
    Q_PROPERTY(bool assistantOn READ assistantOn NOTIFY sectionsChanged)
    Q_PROPERTY(bool showsAskEngine READ showsAskEngine NOTIFY sectionsChanged)
    Q_PROPERTY(bool detail READ detail NOTIFY sectionsChanged)
    // Hearing and wake word.
    Q_PROPERTY(bool wakeWordActive READ wakeWordActive NOTIFY wakeWordChanged)
    Q_PROPERTY(QString wakeWordStatus READ wakeWordStatus NOTIFY wakeWordChanged)
    Q_PROPERTY(QString newSourceURL READ newSourceURL WRITE setNewSourceURL NOTIFY newSourceURLChanged)
    // Ask.
    Q_PROPERTY(QString askChord READ askChord NOTIFY textsChanged)
    Q_PROPERTY(bool canOpenHotkeys READ canOpenHotkeys NOTIFY textsChanged)
    Q_PROPERTY(QStringList askModelRows READ askModelRows NOTIFY textsChanged)
    Q_PROPERTY(QVariantList askModelAllowed READ askModelAllowed NOTIFY textsChanged)
    Q_PROPERTY(int askModelIndex READ askModelIndex NOTIFY textsChanged)
    Q_PROPERTY(QString askModelAccessibleValue READ askModelAccessibleValue NOTIFY textsChanged)
    Q_PROPERTY(QString downloadLine READ downloadLine NOTIFY textsChanged)
    Q_PROPERTY(QStringList autonomyRows READ autonomyRows NOTIFY textsChanged)
    Q_PROPERTY(int autonomyIndex READ autonomyIndex WRITE setAutonomyIndex NOTIFY textsChanged)
    Q_PROPERTY(QString autonomyAccessibleValue READ autonomyAccessibleValue NOTIFY textsChanged)
    Q_PROPERTY(QString actionLogLine READ actionLogLine NOTIFY textsChanged)
    // Read-aloud voice.
    Q_PROPERTY(QString voiceEngineSubtitle READ voiceEngineSubtitle NOTIFY textsChanged)
    Q_PROPERTY(QStringList voiceEngineRows READ voiceEngineRows NOTIFY textsChanged)
    Q_PROPERTY(int voiceEngineIndex READ voiceEngineIndex NOTIFY textsChanged)
    Q_PROPERTY(QString testVoiceSubtitle READ testVoiceSubtitle NOTIFY voiceChanged)
    Q_PROPERTY(bool localVoiceLoading READ localVoiceLoading NOTIFY voiceChanged)
    Q_PROPERTY(bool speaking READ speaking NOTIFY voiceChanged)
    // Web search.
    Q_PROPERTY(QString backendLine READ backendLine NOTIFY textsChanged)
    Q_PROPERTY(QStringList tips READ tips NOTIFY textsChanged)
    // The last probe's status lines (not shown; kept for the record).
    Q_PROPERTY(QString speechStatusText READ speechStatusText NOTIFY probed)
    Q_PROPERTY(QString voiceStatusText READ voiceStatusText NOTIFY probed)
    Q_PROPERTY(QString cloneStatusText READ cloneStatusText NOTIFY probed)

public:
    // The wake-word listener: start, stop, what it reports and its changes.
    struct WakeWord {
        std::function<void()> start;
        std::function<void()> stop;
        std::function<bool()> isActive;
        std::function<QString()> status;
        std::function<void(QObject* context, std::function<void()> changed)> observe;
    };
    // The built-in language model's download, and its changes.
    struct LanguageModel {
        std::function<bool()> isDownloading;
        std::function<QString()> loadNote;
        std::function<void(QObject* context, std::function<void()> changed)> observe;
    };
    // The local neural voice's state, read when the read-aloud router changes.
    struct LocalVoice {
        std::function<SupertonicState()> state;
        // The failure of the `error` state, with its cause when it is known.
        std::function<CausedFailure()> failure;
    };

    struct Context {
        AppSettings* settings = nullptr;                     // required
        WorkPool* work = nullptr;                            // required: the probes and checks run here
        std::shared_ptr<SourcesControl> sources;             // none: no sources, every link refused
        WakeWord wakeWord;                                    // empty: the switch only stores
        std::shared_ptr<SpeechSynthesizerControl> readAloud; // none: nothing is read aloud
        LocalVoice localVoice;                                // empty: idle
        LanguageModel languageModel;                          // empty: never downloading
        std::function<ResourceLimits()> limits;               // empty: this computer's
        std::shared_ptr<AssistantToolsControl> tools;         // none: no action log
        SpeechPackProbe probe;                                // empty: no probe
        // Whether a voice reference is stored (for the voice preference).
        std::function<bool()> hasVoiceReference;
        DeepSearchCheckModel::Transport deepSearchTransport; // empty: the shared HTTP client
    };

    explicit ListenPaneModel(Context context, QObject* parent = nullptr);
    ~ListenPaneModel() override;

    QObject* settingsObject() const;
    TrackedSourceListModel* sources() { return &m_sources; }
    DeepSearchCheckModel* deepSearch() { return &m_deepSearch; }

    bool assistantOn() const;
    bool showsAskEngine() const;
    bool detail() const;

    bool wakeWordActive() const;
    QString wakeWordStatus() const;
    QString newSourceURL() const { return m_newSourceURL; }
    void setNewSourceURL(const QString& text);

    QString askChord() const;
    // The way to the Hotkeys section is offered once that section has its pane.
    bool canOpenHotkeys() const;
    QStringList askModelRows() const;
    QVariantList askModelAllowed() const;
    int askModelIndex() const;
    QString askModelAccessibleValue() const;
    QString downloadLine() const;
    QStringList autonomyRows() const;
    int autonomyIndex() const;
    void setAutonomyIndex(int index);
    QString autonomyAccessibleValue() const;
    QString actionLogLine() const;

    QString voiceEngineSubtitle() const;
    QStringList voiceEngineRows() const;
    int voiceEngineIndex() const;
    QString testVoiceSubtitle() const;
    bool localVoiceLoading() const;
    bool speaking() const;

    QString backendLine() const;
    QStringList tips() const;

    // "Not checked" until the first probe ended.
    QString speechStatusText() const;
    QString voiceStatusText() const;
    QString cloneStatusText() const;

    // The pane came into view (the probe runs) or left it.
    Q_INVOKABLE void paneShown();
    Q_INVOKABLE void paneHidden();
    Q_INVOKABLE void setWakeWordListening(bool on);
    Q_INVOKABLE void addTrackedSource();
    Q_INVOKABLE void toggleActiveSource(const QString& id);
    Q_INVOKABLE void retrySource(const QString& id);
    Q_INVOKABLE void removeSource(const QString& id);
    // By the row's place among the four current models.
    Q_INVOKABLE void selectAskModel(int index);
    Q_INVOKABLE void selectVoiceEngine(int index);
    Q_INVOKABLE void testVoice();
    Q_INVOKABLE void openSettingsSection(const QString& section);

signals:
    void sectionsChanged();
    void wakeWordChanged();
    void newSourceURLChanged();
    void textsChanged();
    void voiceChanged();
    void probed();

private:
    void reloadSources();
    void probeSpeechPacks();
    void storeProbe(const SpeechPackProbe::Results& results);
    void browserTrackingChanged();
    bool modelAllowed(int index) const;
    QString probeLine(const MLXAudioServerStatus SpeechPackProbe::Results::*side) const;

    Context m_context;
    AppSettings& m_settings;
    WorkPool& m_work;
    TrackedSourceListModel m_sources;
    DeepSearchCheckModel m_deepSearch;
    QString m_newSourceURL;
    bool m_shown = false;
    bool m_trackingBrowser = false;
    std::optional<SpeechPackProbe::Results> m_probe;
};

} // namespace qm
