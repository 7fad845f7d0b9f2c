// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/LibraryWindowAdapter.h"

#include "app/view/mainwindow/MainWindowModel.h"
#include "app/view/mainwindow/WindowNavigation.h"
#include "services/output/TranscriptWriter.h"

#include <utility>

namespace qm {

LibraryWindowAdapter::LibraryWindowAdapter(MainWindowModel& window, TranscriptWriter& writer, QObject* parent)
    : QObject(parent), m_window(window), m_writer(writer)
{
}

std::optional<QUuid> LibraryWindowAdapter::initialSelection() const
{
    return m_window.navigation()->historyInitialSelection();
}

void LibraryWindowAdapter::openHistoryFolder()
{
    m_writer.openHistoryFolder();
}

void LibraryWindowAdapter::continueLeaving()
{
    if (const std::optional<QuillmarshNav> next = std::exchange(m_pendingNav, std::nullopt))
        m_window.navigation()->selectSection(*next);
}

} // namespace qm
