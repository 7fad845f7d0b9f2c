// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/AppAudioPickerViewModel.h"

#include "core/Localization.h"
#include "services/capture/SystemAudioCaptureController.h"
#include "ui/InterfaceLanguage.h"

#include <QPointer>

namespace qm {

AppAudioPickerViewModel::AppAudioPickerViewModel(SystemAudioCaptureController& controller, QObject* parent)
    : QObject(parent), m_controller(controller)
{
    InterfaceLanguage::followChanges(this, &AppAudioPickerViewModel::textsChanged);
}

void AppAudioPickerViewModel::setQuery(const QString& query)
{
    if (m_query == query)
        return;
    m_query = query;
    applyFilter();
    emit queryChanged();
}

void AppAudioPickerViewModel::reload()
{
    m_all = m_controller.runningApps();
    applyFilter();
}

void AppAudioPickerViewModel::applyFilter()
{
    if (m_query.isEmpty()) {
        m_filtered.setEntries(m_all);
        return;
    }
    // Case-insensitive in every script; the query is used as typed.
    const QString folded = m_query.toCaseFolded();
    QList<RunningAppEntry> matching;
    for (const RunningAppEntry& entry : m_all)
        if (entry.name.toCaseFolded().contains(folded) || entry.bundleID.toCaseFolded().contains(folded))
            matching.append(entry);
    m_filtered.setEntries(matching);
}

void AppAudioPickerViewModel::pick(int row)
{
    if (row < 0 || row >= m_filtered.rowCount())
        return;
    const RunningAppEntry entry = m_filtered.entries().at(std::size_t(row));
    QPointer<AppAudioPickerViewModel> self(this);
    m_controller.toggle({entry.bundleID}, entry.name, [self] {
        if (self)
            emit self->closeRequested();
    });
}

void AppAudioPickerViewModel::recordEverything()
{
    QPointer<AppAudioPickerViewModel> self(this);
    m_controller.toggleAllSystemAudio([self] {
        if (self)
            emit self->closeRequested();
    });
}

void AppAudioPickerViewModel::close()
{
    emit closeRequested();
}

} // namespace qm
