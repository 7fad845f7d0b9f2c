// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantAutonomy.h"
#include "assistant/inventory/ModelInventoryReadings.h"
#include "core/roles/AssistantModelInventory.h"
#include "models/adaptive/AdaptiveModelSpec.h"

#include <QPointer>
#include <QString>

#include <optional>
#include <vector>

namespace qm {

class AdaptiveSetupController;
class MLXEngine;
class NemotronStreamEngine;
class QwenSpeechSidecarManager;
class SupertonicTTS;
class TranscriptionStatus;
class UserDefaults;

// The local models of this computer as the assistant's prompts and the main
// window's status lamps see them, read afresh from the live objects and the
// settings on every call (nothing is cached): the hardware profile, one line
// per model role (speech recognition, the language model while the assistant
// is on, the voice) and the assistant's autonomy. The texts are for the
// model, so they stay in English. Main thread only, but for `agentBlock`.
class LiveModelInventory final : public AssistantModelInventory {
    Q_OBJECT

public:
    enum class InstallVerdict { yes, no, undetermined };

    struct VerifiedSetup {
        MacHardwareSnapshot hardware;
        AdaptiveSetupPlan plan;
    };

    struct Snapshot {
        QString hardwareSummary;
        std::vector<RoleLine> roleLines;
        bool assistantEnabled = false;
        AssistantAutonomy autonomy = AssistantAutonomy::plan;
    };

    // The objects read; any may be missing, and then reads as idle, empty or
    // unverified. `transcription` is the service the lamps' lines use.
    struct Sources {
        AdaptiveSetupController* adaptiveSetup = nullptr;
        MLXEngine* engine = nullptr;
        QwenSpeechSidecarManager* speechServer = nullptr;
        SupertonicTTS* voice = nullptr;
        NemotronStreamEngine* streamingEngine = nullptr;
        TranscriptionStatus* transcription = nullptr;
    };

    LiveModelInventory(Sources sources, UserDefaults& defaults, QObject* parent = nullptr);
    ~LiveModelInventory() override;

    // The role the lamps read: the snapshot's lines with the lamps' service.
    std::vector<RoleLine> roleLines() override;
    bool isLanguageModelDownloading() override;

    // What the live objects and the settings hold now; `service` none reads
    // as no transcription service.
    ModelInventoryReadings readings(const TranscriptionStatus* service) const;
    // The agent's prompt block, built on the agent's worker: the live objects
    // and the settings are read in one short visit to the main thread, the
    // streaming model's files are looked at on the calling worker, so the
    // window never waits on the disk. `withTranscription` reads the
    // inventory's transcription service, otherwise none. Throws
    // CancellationError when the main thread no longer serves (shutdown).
    // The inventory outlives the call.
    QString agentBlock(bool exactNames, bool withTranscription) const;
    Snapshot snapshot(const TranscriptionStatus* service) const;
    std::optional<VerifiedSetup> verifiedHardwareAndPlan() const;
    InstallVerdict installVerdict(const AdaptiveModelSpec& spec) const;

    // The same, over readings taken before.
    static Snapshot snapshot(const ModelInventoryReadings& readings);
    static std::optional<VerifiedSetup> verifiedHardwareAndPlan(const ModelInventoryReadings& readings);
    static InstallVerdict installVerdict(const ModelInventoryReadings& readings, const AdaptiveModelSpec& spec);
    static QString hardwareSummary(const std::optional<VerifiedSetup>& setup);

    // The detailed block with exact names, or the capability block without them.
    static QString promptBlock(bool exactNames, const QString& hardwareSummary, const std::vector<RoleLine>& lines,
                               bool assistantEnabled, AssistantAutonomy autonomy);
    static QString detailedBlock(const QString& hardwareSummary, const std::vector<RoleLine>& lines,
                                 AssistantAutonomy autonomy);
    static QString capabilityBlock(const QString& hardwareSummary, const std::vector<RoleLine>& lines,
                                   AssistantAutonomy autonomy);
    // A state text as one generic word ("ready locally", "not installed", ...).
    static QString capabilityState(const QString& state);

private:
    static RoleLine speechRecognitionLine(const ModelInventoryReadings& readings);
    static RoleLine languageModelLine(const ModelInventoryReadings& readings);
    static RoleLine voiceLine(const ModelInventoryReadings& readings);
    static QString speechServerWord(QwenSpeechSidecarState::Case state);
    // The readings but for the streaming model's files on disk; main thread.
    ModelInventoryReadings liveReadings(const TranscriptionStatus* service) const;
    // Completes them with a look at those files; any thread.
    void lookAtModelFiles(ModelInventoryReadings& readings) const;
    void announceChanges();

    QPointer<AdaptiveSetupController> m_adaptiveSetup;
    QPointer<MLXEngine> m_engine;
    QPointer<QwenSpeechSidecarManager> m_speechServer;
    SupertonicTTS* m_voice;
    NemotronStreamEngine* m_streamingEngine;
    QPointer<TranscriptionStatus> m_transcription;
    UserDefaults& m_defaults;
    int m_settingsObserver = 0;
};

} // namespace qm
