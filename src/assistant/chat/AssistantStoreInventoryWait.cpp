// SPDX-License-Identifier: GPL-3.0-or-later
// A turn held while the adaptive setup has not settled which models are on
// this computer. The wait follows the setup's published changes instead of
// polling, asks for at most one rescan, and gives up after a time limit, so a
// scan that never ends cannot lock the chat; Stop and a chat change cancel it.
#include "assistant/chat/AssistantStore.h"
#include "base/CancellationError.h"
#include "core/roles/AdaptiveSetupControl.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

namespace qm {

using Phase = AdaptiveSetupControl::Phase;

// One held turn: the generation it belongs to, the setup's signal it follows
// and the timer thread of its limit (stopped and joined when it goes).
struct AssistantStore::InventoryWait {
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

bool AssistantStore::isInventorySettled() const
{
    const std::shared_ptr<AdaptiveSetupControl> setup = adaptiveSetup();
    if (!setup)
        return true;
    const AdaptiveSetupControl::State state = setup->state();
    if (state.phase == Phase::scanning)
        return false;
    return state.phase != Phase::idle || state.hasVerifiedInventory;
}

void AssistantStore::waitForModelInventory(const PendingSend& pending)
{
    const quint64 generation = ++m_sendGeneration;
    auto wait = std::make_shared<InventoryWait>();
    wait->generation = generation;
    wait->setup = adaptiveSetup();
    AdaptiveSetupControl* setup = wait->setup.get();
    m_inventoryWait = wait;
    m_waitingForModelInventory = true;
    notify();

    const bool askedForScan = setup->state().phase == Phase::idle;
    wait->changes = connect(setup, &AdaptiveSetupControl::changed, this,
                            [this, setup, generation, pending, askedForScan] {
                                const Phase phase = setup->state().phase;
                                // Waiting on a scan already running ends with it;
                                // a rescan asked for here ends when it settles.
                                if (askedForScan ? isInventorySettled() : phase != Phase::scanning)
                                    endInventoryWait(generation, pending);
                            });
    QPointer<AssistantStore> store(this);
    if (askedForScan)
        setup->scanInstalledComponents([store, generation, pending] {
            if (store)
                store->endInventoryWait(generation, pending);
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
                    store->endInventoryWait(generation, pending);
            },
            Qt::QueuedConnection);
    });
}

void AssistantStore::endInventoryWait(quint64 generation, const PendingSend& pending)
{
    if (!m_inventoryWait || m_inventoryWait->generation != generation)
        return;
    // The timer thread may be the one that posted this; it has ended its sleep.
    m_inventoryWait.reset();
    m_waitingForModelInventory = false;
    notify();
    // One look per turn: whatever the setup says now, the consent check decides.
    sendPastInventory(pending);
}

void AssistantStore::cancelInventoryWait()
{
    ++m_sendGeneration;
    if (!m_inventoryWait && !m_waitingForModelInventory)
        return;
    m_inventoryWait.reset();
    m_waitingForModelInventory = false;
    notify();
}

} // namespace qm
