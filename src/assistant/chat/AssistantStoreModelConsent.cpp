// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in model behind an ordinary answer: whether it is on this
// computer, the user's consent to download it when it is not, and the check
// an answer's worker makes before the agent runs.
#include "assistant/chat/AssistantStore.h"
#include "core/Localization.h"
#include "core/LocalizedDataSize.h"
#include "core/PlaceholderFormat.h"
#include "core/roles/LanguageModelControl.h"
#include "core/settings/SettingsKeys.h"
#include "llm/MLXError.h"
#include "models/LanguageModelPacks.h"

#include <QLocale>

namespace qm {

namespace {

BuiltinModel chosenModel()
{
    return BuiltinModels::resolve(SettingsKeys::builtinLLMModelRaw.read());
}

QString notAvailableHere()
{
    return localizedFromDefaults(QStringLiteral("This local AI model is not available on this platform."));
}

} // namespace

AssistantStore::BuiltInModelConsent AssistantStore::builtInModelConsent(BuiltinModel model)
{
    BuiltInModelConsent consent;
    consent.id = QUuid::createUuid();
    consent.modelLabel = BuiltinModels::displayName(model);
    // The download is the pinned file this platform runs for the model.
    const LanguageModelPack* pack = BuiltinModels::pack(model);
    consent.sizeText = pack ? localizedDataSize(qint64(pack->byteCount)) : QString();
    return consent;
}

void AssistantStore::sendPastInventory(const PendingSend& pending)
{
    const BuiltinModel model = chosenModel();
    // Approved once, the engine's own load fetches the model; a model with no
    // file for this platform is not offered for download, and its answer
    // fails with the reason.
    if (m_builtInDownloadApproved || !m_languageModel || !BuiltinModels::pack(model))
        return startAnswerTask(pending);
    const quint64 generation = ++m_sendGeneration;
    m_waitingForModelInventory = true;
    notify();
    // The check may read the model's files: off the main thread.
    m_work.start(
        this,
        [languageModel = m_languageModel, id = BuiltinModels::id(model)](std::stop_token) {
            try {
                return languageModel->isBuiltinModelInstalled(id);
            } catch (...) {
                return false;
            }
        },
        [this, generation, pending, model](bool installed) {
            if (m_sendGeneration != generation)
                return;
            m_waitingForModelInventory = false;
            if (installed)
                startAnswerTask(pending);
            else
                parkForModelDownload(pending, model);
        });
}

void AssistantStore::parkForModelDownload(const PendingSend& pending, BuiltinModel model)
{
    recordEvent(QStringLiteral("feature.blocked"), {},
                {{QStringLiteral("feature"), QStringLiteral("ask")}, {QStringLiteral("reason"), QStringLiteral("model.missing")}});
    // A turn parked while another waits replaces it, with a consent of its own.
    m_queuedModelDownloadSend = pending;
    m_pendingModelDownload = builtInModelConsent(model);
    notify();
}

void AssistantStore::approveModelDownload()
{
    QM_EXPECT_MAIN_THREAD();
    const std::optional<PendingSend> queued = std::exchange(m_queuedModelDownloadSend, std::nullopt);
    m_pendingModelDownload.reset();
    m_builtInDownloadApproved = true;
    notify();
    if (queued)
        send(*queued);
}

void AssistantStore::declineModelDownload()
{
    QM_EXPECT_MAIN_THREAD();
    QString name = localized(QStringLiteral("The selected local AI"));
    if (SettingsKeys::showModelNames.read())
        name = m_pendingModelDownload ? m_pendingModelDownload->modelLabel : BuiltinModels::displayName(chosenModel());
    m_pendingModelDownload.reset();
    m_queuedModelDownloadSend.reset();
    m_errorMessage = formatPlaceholders(
        localized(QStringLiteral("Nothing was downloaded. The assistant cannot answer until %@ is installed — ask "
                                 "again to start the download, or install it in Settings → Models & Quality.")),
        {name});
    notify();
}

void AssistantStore::applyEngineLabel(const QUuid& answerID)
{
    const BuiltinModel model = chosenModel();
    m_engineLabel = SettingsKeys::showModelNames.read() ? BuiltinModels::displayName(model)
                                                         : localized(QStringLiteral("Local AI"));
    m_answerTelemetry.tags = {{QStringLiteral("tier"), QStringLiteral("builtin")},
                              {QStringLiteral("model"), BuiltinModels::id(model)}};
    for (auto& message : m_messages)
        if (message.id == answerID)
            message.modelLabel = BuiltinModels::id(model);
    notify();
}

std::function<void(std::stop_token)> AssistantStore::builtInEngineCheck() const
{
    if (!m_languageModel)
        return {};
    return [languageModel = m_languageModel, approved = m_builtInDownloadApproved,
            model = chosenModel()](std::stop_token token) { prepareBuiltInEngine(*languageModel, model, approved, token); };
}

void AssistantStore::prepareBuiltInEngine(LanguageModelControl& languageModel, BuiltinModel model, bool approved,
                                          std::stop_token token)
{
    if (!BuiltinModels::pack(model))
        throw MLXError(notAvailableHere());
    const QString id = BuiltinModels::id(model);
    if (languageModel.isBuiltinModelInstalled(id))
        return;
    if (!approved)
        throw MLXError(formatPlaceholders(
            localizedFromDefaults(QStringLiteral("The assistant's language model (%@) is not installed yet. Install it "
                                                 "in Settings → Models & Quality.")),
            {BuiltinModels::displayName(model)}));
    // The user agreed to the download: this load may fetch the model.
    languageModel.prepareModel(id, {}, token);
}

} // namespace qm
