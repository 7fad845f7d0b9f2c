// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

namespace qm {

class UserDefaults;

// The last ten dictations, newest first, kept so that whatever was delivered
// (or could not be pasted) can be found and copied again. Stored in the user
// defaults under "dictation.tray" as a JSON array of {"id", "text", "at"}
// objects, "at" in seconds since 2001-01-01 UTC. Main thread only.
class DictationTray final : public QObject {
    Q_OBJECT

public:
    struct Entry {
        QUuid id;
        QString text;
        QDateTime at;

        friend bool operator==(const Entry&, const Entry&) = default;
    };

    static constexpr int cap = 10;
    static constexpr const char* storageKey = "dictation.tray";

    // Loads the stored list. Entries that cannot be read are skipped one by
    // one, so a single damaged entry never costs the others.
    explicit DictationTray(UserDefaults& defaults, QObject* parent = nullptr);

    // The tray over the standard user defaults.
    static DictationTray& shared();

    const QList<Entry>& entries() const { return m_entries; }
    // Adds the text, trimmed, at the top and keeps the ten newest; an empty
    // text changes and writes nothing.
    void add(const QString& text);
    // Removes the entry; an unknown id writes nothing.
    void remove(const QUuid& id);
    // Empties the tray and stores the empty list.
    void clear();

    // Seconds since 2001-01-01 00:00:00 UTC, the stored form of "at".
    static double secondsSinceReferenceDate(const QDateTime& at);
    static QDateTime fromSecondsSinceReferenceDate(double seconds);

signals:
    void entriesChanged();

private:
    void load();
    void save();

    UserDefaults& m_defaults;
    QList<Entry> m_entries;
};

} // namespace qm
