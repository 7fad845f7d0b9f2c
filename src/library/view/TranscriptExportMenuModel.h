// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"
#include "library/export/TranscriptExportFormat.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>

namespace qm {

// The items of the transcript's Export menu, in order: Text, Markdown, and
// the two subtitle formats, which need at least one segment (nothing is
// available without an item). Roles: "title", "symbol", "available". Titles
// follow the interface language. Main thread.
class TranscriptExportMenuModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the transcript's action bar")

public:
    enum Role { TitleRole = Qt::UserRole + 1, SymbolRole, AvailableRole };

    explicit TranscriptExportMenuModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setItem(const std::optional<HistoryItem>& item);

private:
    void refreshAll();

    // Per format, in menu order: whether the item can be exported in it.
    std::array<bool, allTranscriptExportFormats.size()> m_available{};
};

} // namespace qm
