// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in model behind an ordinary answer: whether it is on this
// computer, the user's consent to download it when it is not, and the check
// an answer's worker makes before the agent runs.
//
// A turn is held while the adaptive setup has not settled which models are
// on this computer. The wait follows the setup's published changes instead of
// polling, asks for at most one rescan, and gives up after a time limit, so a
// scan that never ends cannot lock the chat; Stop and a chat change cancel it.
#include "assistant/chat/AssistantModelConsent.h"

#include "assistant/chat/AssistantStore.h"
#include "base/CancellationError.h"
#include "core/Localization.h"
#include "core/LocalizedDataSize.h"
#include "core/PlaceholderFormat.h"
#include "core/roles/AdaptiveSetupControl.h"
#include "core/roles/LanguageModelControl.h"
#include "core/settings/SettingsKeys.h"
#include "llm/MLXError.h"
#include "models/LanguageModelPacks.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMetaObject>
#include <QPointer>

#include <thread>

namespace qm {

namespace {

using Phase = AdaptiveSetupControl::Phase;

QString notAvailableHere()
{
    return localizedFromDefaults(QStringLiteral("This local AI model is not available on this platform."));
}

} // namespace

AssistantModelConsent::AssistantModelConsent(AssistantStore& store) : m_store(store) {}

AssistantModelConsent::~AssistantModelConsent() = default;

BuiltinModel AssistantModelConsent::chosenModel()
{
    return BuiltinModels::resolve(SettingsKeys::builtinLLMModelRaw.read());
}

AssistantModelConsent::BuiltInModelConsent AssistantModelConsent::builtInModelConsent(BuiltinModel model)
{
    BuiltInModelConsent consent;
    consent.id = QUuid::createUuid();
    consent.modelLabel = BuiltinModels::displayName(model);
    // The download is the pinned file this platform runs for the model.
    const LanguageModelPack* pack = BuiltinModels::pack(model);
    consent.sizeText = pack ? localizedDataSize(qint64(pack->byteCount)) : QString();
    return consent;
}

void AssistantModelConsent::sendOrdinaryTurn(const AssistantPendingSend& pending)
{
    if (!m_builtInDownloadApproved && !isInventorySettled())
        return waitForModelInventory(pending);
    sendPastInventory(pending);
}

void AssistantModelConsent::sendPastInventory(const AssistantPendingSend& pending)
{
    const BuiltinModel model = chosenModel();
    // Approved once, the engine's own load fetches the model; a model with no
    // file for this platform is not offered for download, and its answer
    // fails with the reason.
    if (m_builtInDownloadApproved || !m_languageModel || !BuiltinModels::pack(model))
        return m_store.startAnswerTask(pending);
    const quint64 generation = ++m_sendGeneration;
    m_waitingForModelInventory = true;
    emit m_store.changed();
    // The check may read the model's files: off the main thread.
    m_store.work().start(
        &m_store,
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
                m_store.startAnswerTask(pending);
            else
                parkForModelDownload(pending, model);
        });
}

void AssistantModelConsent::parkForModelDownload(const AssistantPendingSend& pending, BuiltinModel model)
{
    m_store.telemetry().recordEvent(QStringLiteral("feature.blocked"), {},
                {{QStringLiteral("feature"), QStringLiteral("ask")}, {QStringLiteral("reason"), QStringLiteral("model.missing")}});
    // A turn parked while another waits replaces it, with a consent of its own.
    m_queuedModelDownloadSend = pending;
    m_pendingModelDownload = builtInModelConsent(model);
    emit m_store.changed();
}

void AssistantModelConsent::approveModelDownload()
{
    QM_EXPECT_MAIN_THREAD();
    const std::optional<AssistantPendingSend> queued = std::exchange(m_queuedModelDownloadSend, std::nullopt);
    m_pendingModelDownload.reset();
    m_builtInDownloadApproved = true;
    emit m_store.changed();
    if (queued)
        m_store.send(*queued);
}

void AssistantModelConsent::dropPendingDownload()
{
    m_queuedModelDownloadSend.reset();
    m_pendingModelDownload.reset();
}

void AssistantModelConsent::declineModelDownload()
{
    QM_EXPECT_MAIN_THREAD();
    // The hidden-names form stands in the middle of the sentence here.
    QString name = localized(QStringLiteral("the selected local AI"));
    if (SettingsKeys::showModelNames.read())
        name = m_pendingModelDownload ? m_pendingModelDownload->modelLabel : BuiltinModels::displayName(chosenModel());
    dropPendingDownload();
    // The user chose not to download: nothing failed.
    m_store.setNote(formatPlaceholders(
        localized(QStringLiteral("Nothing was downloaded. The assistant cannot answer until %@ is installed — ask "
                                 "again to start the download, or install it in Settings → Models & Quality.")),
        {name}));
}

std::function<void(std::stop_token)> AssistantModelConsent::builtInEngineCheck() const
{
    if (!m_languageModel)
        return {};
    return [languageModel = m_languageModel, approved = m_builtInDownloadApproved,
            model = chosenModel()](std::stop_token token) { prepareBuiltInEngine(*languageModel, model, approved, token); };
}

void AssistantModelConsent::prepareBuiltInEngine(LanguageModelControl& languageModel, BuiltinModel model, bool approved,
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


// One held turn: the generation it belongs to, the setup's signal it follows
// and the timer thread of its limit (stopped and joined when it goes).
struct AssistantModelConsent::InventoryWait {
    quint64 generation = 0;
    std::shared_ptr<AdaptiveSetupControl> setup;
    QMetaObject::Connection changes;
    std::jthread limit;

    ~InventoryWait()
    {
        QObject::disconnect(changes);
        limit.request_stop();
    }
};

bool AssistantModelConsent::isInventorySettled() const
{
    const std::shared_ptr<AdaptiveSetupControl> setup = adaptiveSetup();
    if (!setup)
        return true;
    const AdaptiveSetupControl::State state = setup->state();
    if (state.phase == Phase::scanning)
        return false;
    return state.phase != Phase::idle || state.hasVerifiedInventory;
}

void AssistantModelConsent::waitForModelInventory(const AssistantPendingSend& pending)
{
    const quint64 generation = ++m_sendGeneration;
    auto wait = std::make_shared<InventoryWait>();
    wait->generation = generation;
    wait->setup = adaptiveSetup();
    AdaptiveSetupControl* setup = wait->setup.get();
    m_inventoryWait = wait;
    m_waitingForModelInventory = true;
    emit m_store.changed();

    const bool askedForScan = setup->state().phase == Phase::idle;
    wait->changes = QObject::connect(setup, &AdaptiveSetupControl::changed, &m_store,
                                     [this, setup, generation, pending, askedForScan] {
                                         const Phase phase = setup->state().phase;
                                         // Waiting on a scan already running ends with it;
                                         // a rescan asked for here ends when it settles.
                                         if (askedForScan ? isInventorySettled() : phase != Phase::scanning)
                                             endInventoryWait(generation, pending);
                                     });
    QPointer<AssistantStore> store(&m_store);
    if (askedForScan)
        setup->scanInstalledComponents([store, generation, pending] {
            if (store)
                store->modelConsent().endInventoryWait(generation, pending);
        });
    // A scan that ended at once has already sent the turn on.
    if (m_inventoryWait != wait)
        return;
    Clock* clock = m_waitClock;
    wait->limit = std::jthread([store, generation, pending, clock](std::stop_token token) {
        try {
            cancellableSleep(inventoryWaitLimit, token, *clock);
        } catch (const CancellationError&) {
            return;
        }
        QMetaObject::invokeMethod(
            qApp,
            [store, generation, pending] {
                if (store)
                    store->modelConsent().endInventoryWait(generation, pending);
            },
            Qt::QueuedConnection);
    });
}

void AssistantModelConsent::endInventoryWait(quint64 generation, const AssistantPendingSend& pending)
{
    if (!m_inventoryWait || m_inventoryWait->generation != generation)
        return;
    // The timer thread may be the one that posted this; it has ended its sleep.
    m_inventoryWait.reset();
    m_waitingForModelInventory = false;
    emit m_store.changed();
    // One look per turn: whatever the setup says now, the consent check decides.
    sendPastInventory(pending);
}

void AssistantModelConsent::cancelInventoryWait()
{
    ++m_sendGeneration;
    if (!m_inventoryWait && !m_waitingForModelInventory)
        return;
    m_inventoryWait.reset();
    m_waitingForModelInventory = false;
    emit m_store.changed();
}

} // namespace qm
