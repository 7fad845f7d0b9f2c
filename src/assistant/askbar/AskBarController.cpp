// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/askbar/AskBarController.h"

#include "assistant/askbar/AskBarChord.h"
#include "assistant/askbar/AskBarMediaPause.h"
#include "assistant/askbar/AskBarSession.h"
#include "core/QuillmarshLog.h"
#include "core/settings/SettingsKeys.h"
#include "core/types/HotkeyModifierMask.h"

#include <cstdint>

namespace qm {

// Turns a chord press, a voice question or a close request into steps on the panel, the session
// and the media. Showing passes one gate, the assistant switch, then refreshes the engine label,
// shows the panel and pauses media. Closing hides the panel, resets the session and resumes media,
// and the chord and the panel's own `onClose` share that path. The session may be absent; the
// settings and the media pause are used unchecked and must be supplied.
AskBarController::AskBarController(Deps deps) : m_deps(std::move(deps)), m_panel(m_deps.panel)
{
    m_panel.onClose = [this] { closePanel(); };
}

// The chord's action captures `this`, so the chord is taken down before the members that action
// uses are destroyed.
AskBarController::~AskBarController()
{
    if (m_deps.chord)
        m_deps.chord->unregister();
}

// False means that registering the chord failed. Having no chord to register counts as success and
// removes the one registered before.
bool AskBarController::reloadHotkey()
{
    AskBarChord& chord = *m_deps.chord;
    if (!m_installed) {
        chord.unregister();
        return true;
    }
    // The controller owns the chord, so the action never outlives it.
    chord.onTrigger = [this] { togglePanel(); };
    const qint64 keyCode = SettingsKeys::askHotkeyKey.read(*m_deps.defaults);
    const std::uint32_t flags = carbonModifierFlags(SettingsKeys::askHotkeyMods.read(*m_deps.defaults));
    // A key code beyond 32 bits names no key: no chord, as for none at all.
    const bool namesKey = keyCode > 0 && keyCode <= static_cast<qint64>(UINT32_MAX);
    // The range is checked before the cast because 4294967296 would be cut down to 0. A key with
    // no modifiers (flags 0) is treated as no chord too.
    if (!namesKey || flags == 0) {
        chord.unregister();
        return true;
    }
    if (chord.registerChord(static_cast<std::uint32_t>(keyCode), flags))
        return true;
    QuillmarshLog::listen.error(
        QStringLiteral("AskBar: the chord was refused (key %1, modifiers 0x%2); Ask stays in the menu")
            .arg(keyCode)
            .arg(flags, 0, 16));
    return false;
}

void AskBarController::unregisterHotkey()
{
    m_deps.chord->unregister();
}

bool AskBarController::showPanel()
{
    if (!SettingsKeys::assistantEnabled.read(*m_deps.defaults)) {
        QuillmarshLog::listen.info(QStringLiteral("AskBar: asked for while the assistant is off"));
        if (m_deps.showAskOffNotice)
            m_deps.showAskOffNotice();
        return false;
    }
    if (m_deps.session)
        m_deps.session->refreshEngineLabel();
    m_panel.show();
    m_deps.media->pauseForPanel();
    QuillmarshLog::listen.info(QStringLiteral("AskBar: panel shown"));
    return true;
}

void AskBarController::closePanel()
{
    m_panel.hide();
    resetViewModel();
    m_deps.media->resumePaused();
}

void AskBarController::togglePanel()
{
    if (m_panel.isVisible()) {
        closePanel();
        return;
    }
    showPanel();
}

void AskBarController::resetViewModel()
{
    if (m_deps.session)
        m_deps.session->reset();
}

bool AskBarController::pausedMedia()
{
    return m_deps.media->pausedSome();
}

void AskBarController::setPausedMedia(bool paused)
{
    // Only clearing means anything: what to resume is learnt by pausing.
    if (!paused)
        m_deps.media->forget();
}

// Goes through `showPanel`, so with the assistant off the question is dropped and false returned.
// True says that the panel was shown, even if no session took the question.
bool AskBarController::askQuestion(const QString& question)
{
    if (!showPanel())
        return false;
    // The question's text stays out of the log.
    QuillmarshLog::listen.info(QStringLiteral("AskBar: question asked by voice (%1 characters)").arg(question.size()));
    if (m_deps.session) {
        // `submit` takes no text and runs the current question, so the question has to be set
        // first.
        m_deps.session->setQuestion(question);
        m_deps.session->submit();
    }
    return true;
}

} // namespace qm
