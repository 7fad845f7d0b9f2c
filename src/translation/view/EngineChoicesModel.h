// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The entries of the engine menu: each built-in model that fits this
// computer, titled by its tier label and download size (never looked up),
// and whether it is the model in use.
class EngineChoicesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the translate view model")

public:
    enum Role { ModelIdRole = Qt::UserRole + 1, TitleRole, CheckedRole };
    struct Choice {
        QString modelId;
        QString title;
        bool checked = false;
        friend bool operator==(const Choice&, const Choice&) = default;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setChoices(const QList<Choice>& choices);
    const QList<Choice>& choices() const { return m_choices; }

private:
    QList<Choice> m_choices;
};

} // namespace qm
