// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/LinuxDictationPermissions.h"

#include "base/ThreadContract.h"
#include "base/MainThread.h"
#include "base/WorkPool.h"
#include "core/roles/DictationControl.h"
#include "platform/AtSpiStatus.h"
#include "services/view/transcribe/ApplicationRelaunch.h"

#include <cstdint>

namespace qm {

// What the main thread knows; the worker only holds a weak reference, so an
// answer that arrives after this object is gone changes nothing.
struct LinuxDictationPermissions::State {
    // Not known to be on until the bus has answered.
    bool needsAccessibility = true;
    std::function<void()> changed;
    // The latest read; an older one that answers late (the bus timed out) is dropped.
    std::uint64_t latestRead = 0;
    MicrophoneReach microphone = MicrophoneReach::unknown;
    std::uint64_t latestProbe = 0;
};

LinuxDictationPermissions::LinuxDictationPermissions(WorkPool& work, std::shared_ptr<ApplicationRelaunch> relaunch,
                                                     AccessibilityReader reader, DictationControl* controller,
                                                     MicrophoneProbe microphoneProbe)
    : m_work(work), m_state(std::make_shared<State>()), m_relaunch(std::move(relaunch)),
      m_reader(reader ? std::move(reader) : AccessibilityReader(readAtSpiEnabled)), m_controller(controller),
      m_microphoneProbe(std::move(microphoneProbe))
{
    QM_EXPECT_MAIN_THREAD();
}

LinuxDictationPermissions::~LinuxDictationPermissions() = default;

bool LinuxDictationPermissions::needsAccessibility() const
{
    QM_EXPECT_MAIN_THREAD();
    return m_controller ? m_controller->needsAccessibility() : m_state->needsAccessibility;
}

bool LinuxDictationPermissions::assistiveTechnologiesEnabled() const
{
    QM_EXPECT_MAIN_THREAD();
    // Without the controller only AT-SPI is read, so "not needed" is "on".
    return m_controller ? m_controller->assistiveTechnologiesEnabled() : !m_state->needsAccessibility;
}

bool LinuxDictationPermissions::needsMicrophone() const
{
    QM_EXPECT_MAIN_THREAD();
    return m_controller && m_controller->needsMicrophone();
}

MicrophoneReach LinuxDictationPermissions::microphoneReach() const
{
    QM_EXPECT_MAIN_THREAD();
    return m_microphoneProbe ? m_state->microphone : MicrophoneReach::available;
}

bool LinuxDictationPermissions::needsRestartForPermissions() const
{
    QM_EXPECT_MAIN_THREAD();
    return m_controller && m_controller->needsRestartForPermissions();
}

void LinuxDictationPermissions::setChangeHandler(std::function<void()> handler)
{
    QM_EXPECT_MAIN_THREAD();
    // The microphone's probe answers through the handler in both cases.
    m_state->changed = handler;
    if (m_controller)
        QObject::connect(m_controller, &DictationControl::changed, m_controller, std::move(handler));
}

void LinuxDictationPermissions::refreshMicrophoneStatus()
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_microphoneProbe)
        return;
    // The sound server may take a while to answer: never on the main thread.
    std::weak_ptr<State> weak = m_state;
    const std::uint64_t probe = ++m_state->latestProbe;
    m_work.start([weak, probe, ask = m_microphoneProbe](std::stop_token) {
        const MicrophoneReach reach = ask();
        postToMainThread([weak, probe, reach] {
            const std::shared_ptr<State> state = weak.lock();
            if (!state || probe != state->latestProbe || state->microphone == reach)
                return;
            state->microphone = reach;
            if (state->changed)
                state->changed();
        });
    });
}

void LinuxDictationPermissions::refreshPermissionStatus()
{
    QM_EXPECT_MAIN_THREAD();
    // A sound server started meanwhile shows on the microphone's line too.
    refreshMicrophoneStatus();
    if (m_controller) {
        m_controller->requestAccessibility();
        return;
    }
    // A bus call can take the bus's whole timeout: never on the main thread.
    std::weak_ptr<State> weak = m_state;
    const std::uint64_t read = ++m_state->latestRead;
    m_work.start([weak, read, reader = m_reader](std::stop_token) {
        const bool enabled = reader();
        postToMainThread([weak, read, enabled] {
            const std::shared_ptr<State> state = weak.lock();
            if (!state || read != state->latestRead || state->needsAccessibility == !enabled)
                return;
            state->needsAccessibility = !enabled;
            if (state->changed)
                state->changed();
        });
    });
}

void LinuxDictationPermissions::relaunch()
{
    QM_EXPECT_MAIN_THREAD();
    if (m_controller) {
        m_controller->relaunch();
        return;
    }
    if (m_relaunch)
        m_relaunch->relaunch();
}

bool LinuxDictationPermissions::readAtSpiEnabled()
{
    return AtSpiStatus::readEnabled();
}

} // namespace qm
