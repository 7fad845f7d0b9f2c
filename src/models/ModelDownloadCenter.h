// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace qm {

// The application's list of running model downloads, which the models pane
// and the activity views show. It owns no download: every downloader starts
// its item (`start`), reports progress (`update`) and removes it when the
// download ends however it ends (`removeAll`). Main thread only: engines on
// workers hop there to change it.
class ModelDownloadCenter final : public QObject {
    Q_OBJECT

public:
    // One running download.
    struct Item {
        QString id;          // chosen by the downloader; the operations find items by it
        QString displayName;
        std::optional<double> fraction; // 0...1; none shows an indeterminate download
        QString note;
        QString destination; // where the model goes, as shown to the user
        std::function<void()> cancel; // run on the main thread when the user cancels; may be empty

        // The role label views group the item under, in the interface
        // language: from the lower-cased id, the first matching rule of
        // "Offline voice", "Local AI", "Speaker detection", "Speech
        // recognition", else the display name unchanged.
        QString category() const;

        // Field by field; of the cancel actions only whether each has one
        // counts, since two closures cannot be compared.
        friend bool operator==(const Item& a, const Item& b);
    };

    explicit ModelDownloadCenter(QObject* parent = nullptr);

    // The process-wide list, created on first use with no items.
    static ModelDownloadCenter& shared();

    // In the order added.
    const QList<Item>& items() const { return m_items; }
    void setItems(QList<Item> items);

    // A downloader's first step: drops any item left with the same id (a run
    // that ended without removing it), then appends the new one.
    void start(Item item);
    // Appends an item.
    void append(Item item);
    // Removes every item with the id.
    void removeAll(const QString& id);
    // Sets the fraction of the first item with the id, and its note when the
    // given note is not empty; nothing when no item has the id. Two writes,
    // so observers may see the fraction before the note.
    void update(const QString& id, std::optional<double> fraction, const QString& note);
    // Runs the cancel action of the first item with the id, if it has one.
    void cancel(const QString& id);

signals:
    void itemsChanged();

private:
    QList<Item> m_items;
};

// The role label of a download with this id: see Item::category. Any thread.
QString modelDownloadCategory(const QString& id, const QString& displayName);

} // namespace qm
