// SPDX-License-Identifier: GPL-3.0-or-later
#include "StagedJobSheet.h"

namespace qm {

// Keeps what is staged for the job sheet and announces changes to it. Each setter returns early on
// an equal value, and otherwise stores first and signals second, so a handler already reads the
// new value.
void StagedJobSheet::stageLink(const QUrl& url)
{
    // The link goes in before the sheet is shown, so a view reacting to `shownChanged` finds it.
    setPendingRemoteURL(url);
    setShown(true);
}

void StagedJobSheet::setPendingJobURL(const std::optional<QUrl>& value)
{
    if (m_pendingJobURL == value)
        return;
    m_pendingJobURL = value;
    emit pendingJobURLChanged();
}

void StagedJobSheet::setPendingJobURLs(const QList<QUrl>& value)
{
    if (m_pendingJobURLs == value)
        return;
    m_pendingJobURLs = value;
    emit pendingJobURLsChanged();
}

void StagedJobSheet::setPendingRemoteURL(const std::optional<QUrl>& value)
{
    if (m_pendingRemoteURL == value)
        return;
    m_pendingRemoteURL = value;
    emit pendingRemoteURLChanged();
}

void StagedJobSheet::setShown(bool value)
{
    if (m_shown == value)
        return;
    m_shown = value;
    emit shownChanged();
}

void StagedJobSheet::setDeferred(bool value)
{
    if (m_deferred == value)
        return;
    m_deferred = value;
    emit deferredChanged();
}

} // namespace qm
