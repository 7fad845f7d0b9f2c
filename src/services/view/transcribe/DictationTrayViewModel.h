// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace qm {

class DictationTray;

// The record section's list of the last dictations, newest first: each can be
// copied again or deleted, and the whole list cleared, both after a
// confirmation. Only the tray changes; the library is never touched. The rows
// show their relative time, refreshed by `refreshTimes` (the view calls it
// each minute). Main thread.
class DictationTrayViewModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the record section")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY countChanged)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY expandedChanged)
    Q_PROPERTY(QString disclosureValue READ disclosureValue NOTIFY expandedChanged)
    Q_PROPERTY(bool confirmingDelete READ confirmingDelete NOTIFY confirmationChanged)
    Q_PROPERTY(bool confirmClear READ confirmClear NOTIFY confirmationChanged)

public:
    enum Role { TextRole = Qt::UserRole + 1, TimeRole };
    using Now = std::function<QDateTime()>;
    // Puts a text on the clipboard, replacing what it held.
    using Copy = std::function<void(const QString&)>;

    // `now` defaults to the wall clock, `copy` to the system clipboard.
    explicit DictationTrayViewModel(DictationTray& tray, Now now = {}, Copy copy = {}, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const;
    // "· 3".
    QString countText() const;
    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    // "Expanded" or "Collapsed", in the interface language.
    QString disclosureValue() const;
    bool confirmingDelete() const { return m_deleting.has_value(); }
    bool confirmClear() const { return m_confirmClear; }

    Q_INVOKABLE void toggleExpanded() { setExpanded(!m_expanded); }
    Q_INVOKABLE void copy(int row);
    // Asks to delete the row's entry; `confirmDelete` removes it.
    Q_INVOKABLE void askDelete(int row);
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void cancelDelete();
    Q_INVOKABLE void askClear();
    // Empties the tray and stores the empty list.
    Q_INVOKABLE void confirmClearList();
    Q_INVOKABLE void cancelClear();
    Q_INVOKABLE void refreshTimes();

signals:
    void countChanged();
    void expandedChanged();
    void confirmationChanged();

private:
    void reload();

    DictationTray& m_tray;
    Now m_now;
    Copy m_copy;
    bool m_expanded = false;
    std::optional<QUuid> m_deleting;
    bool m_confirmClear = false;
};

} // namespace qm
