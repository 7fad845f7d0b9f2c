// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/transcription/TranscriptionNeighbours.h"

#include <QSet>
#include <QStringList>

#include <mutex>
#include <vector>

namespace qm::test {

// The transcription service's neighbours for tests: pins the variants it is
// told to, reports a fixed free space and records events and engine states.
class FakeTranscriptionNeighbours final : public TranscriptionNeighbours {
public:
    struct Event {
        QString name;
        QMap<QString, double> numbers;
        QMap<QString, QString> tags;
    };

    // Set `pinnedModels` and `pin` before the service starts work. `pinnedSnapshot` reads them
    // without the lock, which guards just the two recorded lists.
    QSet<QString> pinnedModels;
    PinnedSnapshot pin;
    // 100 GB in decimal units. Set a small number to play a full disk, or std::nullopt to report
    // that the free space is unknown.
    std::optional<qint64> freeBytes = 100'000'000'000;

    // Each listed model gets the same `pin`, so a test that needs different snapshots per model
    // has to change `pin` between calls.
    std::optional<PinnedSnapshot> pinnedSnapshot(const QString& model) const override
    {
        if (!pinnedModels.contains(model))
            return std::nullopt;
        return pin;
    }
    QString failureCode(const std::exception_ptr&) const override { return u"engine.failed"_qs; }
    void recordEngineStatus(const QString& engine, const QString& status, const std::optional<QString>&) override
    {
        std::lock_guard lock(m_mutex);
        // Engine and status are joined by one space, and the optional third argument is dropped.
        m_statuses.append(engine + u' ' + status);
    }
    void recordEvent(const QString& name, const QMap<QString, double>& numbers,
                     const QMap<QString, QString>& tags) override
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back({name, numbers, tags});
    }
    std::optional<qint64> availableBytes(const QString&) const override { return freeBytes; }

    // Names come back in the order recorded, repeats included. The getters return copies made
    // under the lock, so a test can read them while a worker still records.
    QStringList eventNames() const
    {
        std::lock_guard lock(m_mutex);
        QStringList names;
        for (const Event& event : m_events)
            names.append(event.name);
        return names;
    }
    std::vector<Event> events() const
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    QStringList statuses() const
    {
        std::lock_guard lock(m_mutex);
        return m_statuses;
    }

private:
    // Mutable so that the const getters can lock it too.
    mutable std::mutex m_mutex;
    std::vector<Event> m_events;
    QStringList m_statuses;
};

} // namespace qm::test
