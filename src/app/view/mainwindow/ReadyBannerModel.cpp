// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReadyBannerModel.h"

#include "MainWindowModel.h"
#include "WindowNavigation.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "library/HistoryStore.h"
#include "ui/InterfaceLanguage.h"

#include <algorithm>

namespace qm {

// Works out the banner's state on each read from the window's navigation and the history store,
// and keeps no copy of its own. The constructor joins result, language and library signals into
// the single `changed`, after which bound views read the properties again. The two actions write
// only to the navigation object.
ReadyBannerModel::ReadyBannerModel(MainWindowModel& window, QObject* parent) : QObject(parent), m_window(window)
{
    connect(window.navigation(), &WindowNavigation::readyResultIDChanged, this, &ReadyBannerModel::changed);
    InterfaceLanguage::followChanges(this, &ReadyBannerModel::changed);
    // The library is optional: without it the banner can still be shown, with the general message
    // and the lower inset.
    if (HistoryStore* history = window.environment().history) {
        connect(history, &HistoryStore::itemsChanged, this, &ReadyBannerModel::changed);
        connect(history, &HistoryStore::pendingUndoChanged, this, &ReadyBannerModel::changed);
    }
}

bool ReadyBannerModel::shown() const
{
    return m_window.navigation()->readyResultID().has_value();
}

std::optional<QString> ReadyBannerModel::sourceName() const
{
    const auto id = m_window.navigation()->readyResultID();
    const HistoryStore* history = m_window.environment().history;
    if (!id || !history)
        return std::nullopt;
    const auto& items = history->items();
    const auto found = std::ranges::find_if(items, [&](const HistoryItem& item) { return item.id == *id; });
    // A deleted item and an unnamed one end the same way, so message() falls back to the sentence
    // without a name.
    if (found == items.end() || found->sourceName.isEmpty())
        return std::nullopt;
    return found->sourceName;
}

QString ReadyBannerModel::message() const
{
    if (const auto name = sourceName())
        return formatPlaceholders(localized(QStringLiteral("\u201c%@\u201d is saved in the Library.")), {*name});
    return localized(QStringLiteral("The finished transcript is saved in the Library."));
}

bool ReadyBannerModel::undoPending() const
{
    const HistoryStore* history = m_window.environment().history;
    return history && history->hasPendingUndo();
}

int ReadyBannerModel::bottomInset() const
{
    // 92 while the undo toast is up, otherwise 18.
    return undoPending() ? insetAboveUndoToast : inset;
}

void ReadyBannerModel::openReadyResult()
{
    const auto id = m_window.navigation()->readyResultID();
    if (!id)
        return;
    // `id` is a copy, so it outlives this clearing. The selection is set before the section
    // changes, so it is already in place when the library is switched to.
    m_window.navigation()->setReadyResultID(std::nullopt);
    m_window.navigation()->setHistoryInitialSelection(id);
    m_window.navigation()->setSelectedNav(QuillmarshNav::library);
}

void ReadyBannerModel::dismissReadyResult()
{
    m_window.navigation()->setReadyResultID(std::nullopt);
}

} // namespace qm
