// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/BatchQueueListModel.h"

#include "core/Localization.h"
#include "core/UserFacingErrorText.h"

#include <cmath>

namespace qm {

int BatchQueueListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant BatchQueueListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const BatchQueueItem& item = m_items.at(index.row());
    switch (role) {
    case TitleRole:
        return item.title;
    case KindRole:
        return kindName(item.state.kind);
    case SymbolRole:
        return symbolFor(item.state.kind);
    case StateTextRole:
        return stateText(item.state);
    case ErrorTextRole:
        return errorText(item);
    default:
        return {};
    }
}

QHash<int, QByteArray> BatchQueueListModel::roleNames() const
{
    return {{TitleRole, "title"},
            {KindRole, "kind"},
            {SymbolRole, "symbol"},
            {StateTextRole, "stateText"},
            {ErrorTextRole, "errorText"}};
}

bool BatchQueueListModel::sameIds(const QList<BatchQueueItem>& items) const
{
    if (items.size() != m_items.size())
        return false;
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items.at(i).id != m_items.at(i).id)
            return false;
    return true;
}

void BatchQueueListModel::setItems(const QList<BatchQueueItem>& items)
{
    if (!sameIds(items)) {
        beginResetModel();
        m_items = items;
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i) == m_items.at(i))
            continue;
        m_items[i] = items.at(i);
        emit dataChanged(index(int(i)), index(int(i)));
    }
}

QString BatchQueueListModel::kindName(BatchItemState::Kind kind)
{
    switch (kind) {
    case BatchItemState::Kind::downloading: return QStringLiteral("downloading");
    case BatchItemState::Kind::queued: return QStringLiteral("queued");
    case BatchItemState::Kind::transcribing: return QStringLiteral("transcribing");
    case BatchItemState::Kind::done: return QStringLiteral("done");
    case BatchItemState::Kind::failed: return QStringLiteral("failed");
    case BatchItemState::Kind::skipped: return QStringLiteral("skipped");
    }
    return {};
}

QString BatchQueueListModel::symbolFor(BatchItemState::Kind kind)
{
    switch (kind) {
    case BatchItemState::Kind::downloading: return QStringLiteral("arrow.down.circle");
    case BatchItemState::Kind::queued: return QStringLiteral("clock");
    case BatchItemState::Kind::transcribing: return QStringLiteral("waveform");
    case BatchItemState::Kind::done: return QStringLiteral("checkmark.circle.fill");
    case BatchItemState::Kind::failed: return QStringLiteral("xmark.circle.fill");
    case BatchItemState::Kind::skipped: return QStringLiteral("arrow.uturn.forward");
    }
    return {};
}

QString BatchQueueListModel::stateText(const BatchItemState& state)
{
    switch (state.kind) {
    case BatchItemState::Kind::downloading:
        if (state.progress < 0)
            return localized(QStringLiteral("Downloading"));
        // Whole percent, truncated: 0.426 reads 42 until it is really 43.
        // (A hair above, so that 0.29 is not read as 28.999… and shown as 28.)
        return QStringLiteral("↓ %1%").arg(static_cast<long long>(std::trunc(state.progress * 100 + 1e-9)));
    case BatchItemState::Kind::queued: return localized(QStringLiteral("Queued"));
    case BatchItemState::Kind::transcribing: return localized(QStringLiteral("Transcribing…"));
    case BatchItemState::Kind::done: return localized(QStringLiteral("Done"));
    case BatchItemState::Kind::failed: return localized(QStringLiteral("Failed"));
    case BatchItemState::Kind::skipped: return localized(QStringLiteral("Skipped"));
    }
    return {};
}

QString BatchQueueListModel::errorText(const BatchQueueItem& item)
{
    if (!item.error || item.error->isEmpty())
        return {};
    return userFacingErrorMessage(CausedFailure{*item.error, item.errorCause},
                                  QStringLiteral("This item could not be processed. Open diagnostics for technical details."));
}

} // namespace qm
