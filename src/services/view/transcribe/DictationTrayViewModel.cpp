// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/DictationTrayViewModel.h"

#include "core/Localization.h"
#include "library/RelativeDateText.h"
#include "services/dictation/DictationTray.h"
#include "ui/InterfaceLanguage.h"

#include <QClipboard>
#include <QGuiApplication>

#include <utility>

namespace qm {

namespace {

// Presents the dictation tray as a list model that reads its rows from the tray on demand and
// keeps only view state: the expanded flag and the open questions. Deleting and clearing take two
// steps: an ask method opens the question, and a confirm method changes the tray. The tray's
// `entriesChanged` then leads to `reload`, which resets the model. The clock and the clipboard are
// passed in as functions, with the real ones as defaults.
void copyToClipboard(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

} // namespace

DictationTrayViewModel::DictationTrayViewModel(DictationTray& tray, Now now, Copy copy, QObject* parent)
    : QAbstractListModel(parent)
    , m_tray(tray)
    , m_now(now ? std::move(now) : Now([] { return QDateTime::currentDateTimeUtc(); }))
    , m_copy(copy ? std::move(copy) : Copy(copyToClipboard))
{
    connect(&m_tray, &DictationTray::entriesChanged, this, &DictationTrayViewModel::reload);
    // The relative times and the disclosure value are translated when read, so a language switch
    // must announce them although no entry changed.
    InterfaceLanguage::followChanges(this, [this] {
        refreshTimes();
        emit expandedChanged();
    });
}

int DictationTrayViewModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : count();
}

QVariant DictationTrayViewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const DictationTray::Entry& entry = m_tray.entries().at(index.row());
    switch (role) {
    case TextRole: return entry.text;
    case TimeRole: return relativeDateText(entry.at, m_now());
    default: return {};
    }
}

QHash<int, QByteArray> DictationTrayViewModel::roleNames() const
{
    return {{TextRole, "text"}, {TimeRole, "time"}};
}

int DictationTrayViewModel::count() const
{
    return static_cast<int>(m_tray.entries().size());
}

QString DictationTrayViewModel::countText() const
{
    return QStringLiteral("· %1").arg(count());
}

void DictationTrayViewModel::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    emit expandedChanged();
}

QString DictationTrayViewModel::disclosureValue() const
{
    return localized(m_expanded ? QStringLiteral("Expanded") : QStringLiteral("Collapsed"));
}

void DictationTrayViewModel::copy(int row)
{
    if (row >= 0 && row < count())
        m_copy(m_tray.entries().at(row).text);
}

void DictationTrayViewModel::askDelete(int row)
{
    // A row out of range leaves a question that is already open as it was.
    if (row < 0 || row >= count())
        return;
    m_deleting = m_tray.entries().at(row).id;
    emit confirmationChanged();
}

void DictationTrayViewModel::confirmDelete()
{
    // By id: the list may have changed while the question was up.
    const std::optional<QUuid> deleting = std::exchange(m_deleting, std::nullopt);
    // The stored id is already cleared here, so listeners read `confirmingDelete` as false, and a
    // second confirm removes nothing.
    emit confirmationChanged();
    if (deleting)
        m_tray.remove(*deleting);
}

void DictationTrayViewModel::cancelDelete()
{
    if (!m_deleting)
        return;
    m_deleting.reset();
    emit confirmationChanged();
}

void DictationTrayViewModel::askClear()
{
    m_confirmClear = true;
    emit confirmationChanged();
}

void DictationTrayViewModel::confirmClearList()
{
    // The flag falls before the tray is emptied, so the question is closed by the time the rows
    // go.
    m_confirmClear = false;
    emit confirmationChanged();
    m_tray.clear();
}

void DictationTrayViewModel::cancelClear()
{
    if (!m_confirmClear)
        return;
    m_confirmClear = false;
    emit confirmationChanged();
}

void DictationTrayViewModel::refreshTimes()
{
    // An empty list has no last row to name. With 3 rows the signal covers rows 0 to 2, and only
    // their time, so the texts need not be read again.
    if (count() > 0)
        emit dataChanged(index(0), index(count() - 1), {TimeRole});
}

void DictationTrayViewModel::reload()
{
    // No detail of the change arrives here, so a full reset makes views read all rows again.
    beginResetModel();
    endResetModel();
    emit countChanged();
}

} // namespace qm
