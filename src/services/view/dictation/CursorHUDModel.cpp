// SPDX-License-Identifier: GPL-3.0-or-later
#include "CursorHUDModel.h"

#include "core/Localization.h"

#include <algorithm>

namespace qm {

CursorHUDModel::CursorHUDModel(QObject* parent) : QObject(parent) {}

void CursorHUDModel::set(State state, float level)
{
    if (state == m_state && double(level) == m_level)
        return;
    m_state = state;
    m_level = level;
    emit changed();
}

double CursorHUDModel::ringScale() const
{
    return 1.0 + std::min(0.6, m_level * 3.0);
}

double CursorHUDModel::loudness() const
{
    return std::min(1.0, std::max(0.2, m_level * 3.0));
}

QString CursorHUDModel::accessibleName() const
{
    switch (m_state) {
    case State::listening:
        return localized(QStringLiteral("Listening…"));
    case State::transcribing:
        return localized(QStringLiteral("Transcribing…"));
    case State::idle:
    case State::permissionNeeded:
        break;
    }
    return localized(QStringLiteral("Dictation"));
}

} // namespace qm
