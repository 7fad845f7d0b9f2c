// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qm {

// The review's rows: row i holds source paragraph i and translated paragraph
// i, matched by index alone; the shorter side shows empty cells. Whether a
// row offers "Re-translate" and which row is being re-translated come with
// the paragraphs. Main thread only.
class ReviewRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the translation review")

public:
    enum Role {
        SourceRole = Qt::UserRole + 1,
        TranslatedRole,
        CanRetranslateRole, // an editable translation and a source paragraph here
        IsRetranslatingRole,
    };

    struct Contents {
        QStringList source;
        QStringList translated;
        bool editable = false;
        std::optional<int> retranslatingRow;
        bool operator==(const Contents&) const = default;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The row count changes reset the rows; otherwise only the rows that
    // differ are announced, so a re-translation redraws one row.
    void setContents(Contents contents);
    const Contents& contents() const { return m_contents; }

private:
    static int rowsOf(const Contents& contents);
    QVariant cell(const Contents& contents, int row, int role) const;

    Contents m_contents;
};

} // namespace qm
