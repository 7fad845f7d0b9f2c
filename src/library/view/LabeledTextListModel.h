// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <utility>
#include <vector>

namespace qm {

// A short list of texts, each with a label in front: a symbol name before a
// statistic, a start time before a chapter title, nothing before a tag.
// Main thread only.
class LabeledTextListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the view model that shows the list")

public:
    enum Role { LabelRole = Qt::UserRole + 1, TextRole };
    Q_ENUM(Role)

    using Entry = std::pair<QString, QString>; // label, text

    explicit LabeledTextListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const std::vector<Entry>& entries() const { return m_entries; }
    // Resets the list only when it differs.
    void setEntries(std::vector<Entry> entries);

private:
    std::vector<Entry> m_entries;
};

} // namespace qm
