// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AssistantSettingsModel.h"
#include "ModelsPaneContext.h"
#include "RegionalPackCardModel.h"
#include "SpeakerModelsCardModel.h"
#include "FastSpeechCardModel.h"
#include "SentenceEmbeddingCardModel.h"
#include "RoleSectionModel.h"
#include "SetupBannerModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <stop_token>

namespace qm {

class ModelsPaneJobs;
class ModelsPaneStatus;

// The "Models & Quality" pane: its seven sections (this computer, speech
// recognition, regional file recognition, language model, voice, AI
// assistant, technical details), the setup banner and the status refreshes.
// It owns the pane's job slots, the readiness flags and the sections' view
// models, and lives as long as the window keeps it, so running jobs stay
// visible and cancellable when the user leaves the pane and comes back. Main
// thread.
class ModelsQualityPaneModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the settings section")
    Q_PROPERTY(SetupBannerModel* banner READ banner CONSTANT)
    Q_PROPERTY(RoleSectionModel* speechSection READ speechSection CONSTANT)
    Q_PROPERTY(RoleSectionModel* languageModelSection READ languageModelSection CONSTANT)
    Q_PROPERTY(RoleSectionModel* voiceSection READ voiceSection CONSTANT)
    Q_PROPERTY(RegionalPackCardModel* regionalPack READ regionalPack CONSTANT)
    Q_PROPERTY(SpeakerModelsCardModel* speakerModels READ speakerModels CONSTANT)
    Q_PROPERTY(FastSpeechCardModel* fastSpeech READ fastSpeech CONSTANT)
    Q_PROPERTY(SentenceEmbeddingCardModel* sentenceEmbeddings READ sentenceEmbeddings CONSTANT)
    Q_PROPERTY(AssistantSettingsModel* assistantSettings READ assistantSettings CONSTANT)
    Q_PROPERTY(QString languageModelDescription READ languageModelDescription NOTIFY textsChanged)
    // The sentence the job setup sheet also says when no installed engine
    // recognises the default transcription language; empty when one does.
    Q_PROPERTY(QString transcriptionLanguageNotice READ transcriptionLanguageNotice NOTIFY textsChanged)

public:
    // `context.jobs` and `context.status` are ignored: the pane makes its own.
    explicit ModelsQualityPaneModel(ModelsPaneContext context, QObject* parent = nullptr);
    ~ModelsQualityPaneModel() override;

    const ModelsPaneContext& context() const { return m_context; }
    ModelsPaneJobs& jobs() const { return *m_jobs; }
    ModelsPaneStatus& status() const { return *m_status; }

    SetupBannerModel* banner() const { return m_banner; }
    RoleSectionModel* speechSection() const { return m_speech; }
    RoleSectionModel* languageModelSection() const { return m_languageModel; }
    RoleSectionModel* voiceSection() const { return m_voice; }
    RegionalPackCardModel* regionalPack() const { return m_regionalPack; }
    SpeakerModelsCardModel* speakerModels() const { return m_speakerModels; }
    FastSpeechCardModel* fastSpeech() const { return m_fastSpeech; }
    SentenceEmbeddingCardModel* sentenceEmbeddings() const { return m_sentenceEmbeddings; }
    AssistantSettingsModel* assistantSettings() const { return m_assistantSettings; }

    // Follows "assistant.enabled": with the assistant off the model still
    // serves translation, summaries and briefs.
    QString languageModelDescription() const;
    QString transcriptionLanguageNotice() const;

    // The view came on screen / left it: the refreshes that belong to the
    // view start, and are dropped when it leaves. Jobs go on either way.
    Q_INVOKABLE void viewShown();
    Q_INVOKABLE void viewHidden();
    // The regional packs' readiness, read when their section is shown.
    Q_INVOKABLE void regionalSectionShown();

signals:
    void textsChanged();

private:
    ModelsPaneJobs* m_jobs = nullptr;
    ModelsPaneContext m_context;
    ModelsPaneStatus* m_status = nullptr;
    SetupBannerModel* m_banner = nullptr;
    RoleSectionModel* m_speech = nullptr;
    RoleSectionModel* m_languageModel = nullptr;
    RoleSectionModel* m_voice = nullptr;
    RegionalPackCardModel* m_regionalPack = nullptr;
    SpeakerModelsCardModel* m_speakerModels = nullptr;
    FastSpeechCardModel* m_fastSpeech = nullptr;
    SentenceEmbeddingCardModel* m_sentenceEmbeddings = nullptr;
    AssistantSettingsModel* m_assistantSettings = nullptr;
    std::stop_source m_shown;
};

} // namespace qm
