// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/SubtitlesPaneWindowAdapter.h"

#include "app/view/mainwindow/MainWindowModel.h"
#include "services/transcription/TranscriptionStatus.h"

namespace qm {

SubtitlesPaneWindowAdapter::SubtitlesPaneWindowAdapter(MainWindowModel& window, QObject* parent)
    : SubtitlesPaneWindow(parent), m_window(window)
{
    connect(&m_window, &MainWindowModel::subtitleItemIDChanged, this, &SubtitlesPaneWindow::changed);
    connect(&m_window, &MainWindowModel::subtitleDeleteTargetChanged, this, &SubtitlesPaneWindow::changed);
}

std::optional<QUuid> SubtitlesPaneWindowAdapter::subtitleItemID() const
{
    return m_window.subtitleItemID();
}

void SubtitlesPaneWindowAdapter::setSubtitleItemID(const std::optional<QUuid>& id)
{
    m_window.setSubtitleItemID(id);
}

std::optional<HistoryItem> SubtitlesPaneWindowAdapter::subtitleDeleteTarget() const
{
    return m_window.subtitleDeleteTarget();
}

void SubtitlesPaneWindowAdapter::setSubtitleDeleteTarget(const std::optional<HistoryItem>& item)
{
    m_window.setSubtitleDeleteTarget(item);
}

void SubtitlesPaneWindowAdapter::open(Destination destination)
{
    switch (destination) {
    case Destination::transcribe: m_window.setSelectedNav(QuillmarshNav::transcribe); return;
    case Destination::translate: m_window.setSelectedNav(QuillmarshNav::translate); return;
    case Destination::activity: m_window.setSelectedNav(QuillmarshNav::activity); return;
    }
}

void SubtitlesPaneWindowAdapter::reportFailure(const QString& text)
{
    TranscriptionStatus* transcription = m_window.environment().transcription;
    if (!transcription)
        return;
    transcription->setProgressNote(text);
    transcription->setLastJobFailed(true);
}

} // namespace qm
