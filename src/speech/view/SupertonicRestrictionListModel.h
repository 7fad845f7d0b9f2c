// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The thirteen use restrictions of the local voice's licence (the BigScience
// OpenRAIL-M licence, Attachment A), in the licence's own English wording and
// order. Each row: its marker "(a)" … "(m)", the licence's text, and a
// translation for reference in the interface language (empty in English).
class SupertonicRestrictionListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the licence sheet's view model")
public:
    enum Role { MarkerRole = Qt::UserRole + 1, TextRole, TranslationRole };

    // The line that opens the list in Attachment A.
    static const char* heading();
    // The restrictions, verbatim.
    static const QStringList& restrictions();
    // "(a)" for index 0, "(b)" for 1, …
    static QString marker(int index);

    explicit SupertonicRestrictionListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The translations follow the interface language.
    void languageChanged();
};

} // namespace qm
