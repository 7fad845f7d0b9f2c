// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace qm {

// The application's list of running model downloads, which the models pane
// and the activity views show. Main thread only: engines on workers hop there
// to change it.
class ModelDownloadCenter final : public QObject {
    Q_OBJECT

public:
    // One running download.
    struct Item {
        QString id;          // unique in the list by the callers' convention
        QString displayName;
        std::optional<double> fraction; // 0...1; none shows an indeterminate download
        QString note;
        QString destination; // where the model goes
        std::function<void()> cancel; // run on the main thread when the user cancels; may be empty
    };

    explicit ModelDownloadCenter(QObject* parent = nullptr);

    // The process-wide list, created on first use with no items.
    static ModelDownloadCenter& shared();

    // In the order added.
    const QList<Item>& items() const { return m_items; }
    void setItems(QList<Item> items);

    // Appends an item.
    void append(Item item);
    // Removes every item with the id.
    void removeAll(const QString& id);
    // Sets the fraction of the first item with the id, and its note when the
    // given note is not empty; nothing when no item has the id.
    void update(const QString& id, std::optional<double> fraction, const QString& note);

signals:
    void itemsChanged();

private:
    QList<Item> m_items;
};

} // namespace qm
