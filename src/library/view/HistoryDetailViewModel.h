// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"
#include "library/view/HistoryDetailEnvironment.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qm {

// The transcript detail beside the Library list: the item the list selected,
// the list's search text as the find query, and the detail's own view state.
// The list owns it for the section's life and hands it the selection.
// Main thread only.
class HistoryDetailViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the library view")
    Q_PROPERTY(bool hasItem READ hasItem NOTIFY itemChanged)
    Q_PROPERTY(QString itemId READ itemIdText NOTIFY itemChanged)
    Q_PROPERTY(QString title READ title NOTIFY itemChanged)
    Q_PROPERTY(QString query READ query NOTIFY queryChanged)
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY isEditingChanged)

public:
    HistoryDetailViewModel(HistoryDetailEnvironment environment, QObject* parent = nullptr);
    ~HistoryDetailViewModel() override;

    const HistoryDetailEnvironment& environment() const { return m_environment; }

    // The item shown, as the store held it when the list selected it.
    const std::optional<HistoryItem>& item() const { return m_item; }
    void setItem(std::optional<HistoryItem> item);
    bool hasItem() const { return m_item.has_value(); }
    QString itemIdText() const;
    QString title() const;

    // The Library list's search text at this moment.
    QString query() const { return m_query; }
    void setQuery(const QString& query);

    // True while the transcript text is edited in place.
    bool isEditing() const { return m_isEditing; }

    // --- editing entry points used by the library list (stand-ins until the
    // detail's editor lands: they only switch the editing flag) ---
    Q_INVOKABLE void beginEditing();
    // Leaves edit mode, dropping the draft.
    Q_INVOKABLE void discardEdit();
    // --- end of the editing entry points ---

signals:
    void itemChanged();
    void queryChanged();
    void isEditingChanged();

protected:
    void setEditing(bool editing);

private:
    HistoryDetailEnvironment m_environment;
    std::optional<HistoryItem> m_item;
    QString m_query;
    bool m_isEditing = false;
};

} // namespace qm
