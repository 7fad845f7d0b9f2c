// SPDX-License-Identifier: GPL-3.0-or-later
// Stopping a running turn when the application quits or the store goes.
#include "assistant/chat/AssistantStore.h"

#include <QCoreApplication>

#include <thread>

namespace qm {

void AssistantStore::stopForQuit()
{
    QM_EXPECT_MAIN_THREAD();
    m_modelConsent.cancelInventoryWait();
    m_generationStop.request_stop();
    m_approvals.cancelAgentApproval();
    joinGenerationWorker();
}

void AssistantStore::joinGenerationWorker()
{
    if (!m_generationWorker.joinable())
        return;
    // The stopped turn may still wait for this thread (a generation handed
    // to the engine, a tool message shown): serve those waits until it ends.
    while (m_workerRunning->load() && QCoreApplication::instance()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_generationWorker.join();
}

} // namespace qm
