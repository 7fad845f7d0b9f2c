// SPDX-License-Identifier: GPL-3.0-or-later
#include "FloatingRecorderViewModel.h"

#include "base/text/Graphemes.h"
#include "core/Localization.h"
#include "core/UserFacingErrorText.h"

#include <algorithm>

namespace qm {

FloatingRecorderViewModel::FloatingRecorderViewModel(QObject* parent) : QObject(parent) {}

void FloatingRecorderViewModel::configure(bool startedFromUI, std::function<void()> onStop)
{
    m_startedFromUI = startedFromUI;
    m_onStop = std::move(onStop);
    emit changed();
}

void FloatingRecorderViewModel::set(State state, float level, const CausedFailure& permission)
{
    m_state = state;
    m_level = std::clamp(double(level), 0.0, 1.0);
    m_permission = permission;
    emit changed();
}

QString FloatingRecorderViewModel::leadingGraphemes(const QString& text, int count)
{
    return qm::leadingGraphemes(text, count);
}

QString FloatingRecorderViewModel::title() const
{
    switch (m_state) {
    case State::idle:
        return localized(QStringLiteral("Idle"));
    case State::listening:
        return localized(QStringLiteral("Listening…"));
    case State::transcribing:
        return localized(QStringLiteral("Transcribing…"));
    case State::permissionNeeded:
        break;
    }
    const QString message = userFacingErrorMessage(m_permission, QStringLiteral("Grant access in the system settings"));
    return leadingGraphemes(message, 28) + QStringLiteral("…");
}

QString FloatingRecorderViewModel::hint() const
{
    switch (m_state) {
    case State::idle:
        return localized(QStringLiteral("Hold the hotkey to record"));
    case State::listening:
        return m_startedFromUI ? localized(QStringLiteral("Click ⏹ to stop & transcribe"))
                               : localized(QStringLiteral("Release the hotkey to finish"));
    case State::transcribing:
        return localized(QStringLiteral("Processing audio"));
    case State::permissionNeeded:
        break;
    }
    return localized(QStringLiteral("Grant access in the system settings"));
}

QString FloatingRecorderViewModel::stopLabel() const
{
    return localized(QStringLiteral("Stop and transcribe"));
}

void FloatingRecorderViewModel::stop()
{
    if (m_onStop)
        m_onStop();
}

void FloatingRecorderViewModel::startMove()
{
    if (moveWindow)
        moveWindow();
}

} // namespace qm
