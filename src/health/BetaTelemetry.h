// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/TechnicalRecordControl.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace qm {

class SerialWorkQueue;
class UserDefaults;

// The local technical record: up to 2000 small usage events, kept in memory
// and mirrored to "<data>/telemetry/pending.json" after every accepted event.
// Nothing here sends anything; the record is shown to the user and copied into
// the diagnostics report. Events are kept only while both "telemetry.beta" and
// "telemetry.noticeShown" are on. Main thread, except `record`. The file is
// written by a writer thread of its own, newest contents first, so no append
// waits for the disk. It is the technical-record role the settings show.
class BetaTelemetry final : public TechnicalRecordControl {
    Q_OBJECT
    Q_PROPERTY(int queued READ queued NOTIFY queuedChanged)
public:
    using Event = TechnicalRecordControl::Event;

    struct Options {
        UserDefaults* defaults = nullptr;      // required
        QString filePath;                      // empty: <data>/telemetry/pending.json
        std::function<QDateTime()> now;        // none: the system's time
    };

    explicit BetaTelemetry(Options options, QObject* parent = nullptr);
    ~BetaTelemetry() override;

    // The process-wide record (over the standard store), made on first use.
    static BetaTelemetry& shared();
    static QString defaultFilePath();

    // Any thread: stamps the event when it reaches the main thread and appends it.
    void record(const QString& name, const QMap<QString, double>& numbers, const QMap<QString, QString>& tags);
    void enqueue(const Event& event);
    void persist();
    // Empties the record and deletes the file, whatever the settings say.
    void clear() override;
    State state() const override { return {m_pending}; }
    // Waits until every save and deletion asked for so far has reached the disk.
    void flush();

    int queued() const { return static_cast<int>(m_pending.size()); }
    const QList<Event>& events() const { return m_pending; }

    // The last `limit` events in the short form, one a line, oldest first.
    QString recentEventsText(int limit) const;
    // Every event in the full form, or "Nothing recorded yet." when empty.
    QString displayText() const;

    static QString shortLine(const Event& event);
    static QString fullLine(const Event& event);

    static constexpr int maxQueued = 2000;

signals:
    void queuedChanged();

private:
    bool recordingAllowed() const;
    void load();

    UserDefaults& m_defaults;
    QString m_filePath;
    std::function<QDateTime()> m_now;
    QList<Event> m_pending;
    // What the writer does next: the newest contents to write, or none to delete the file.
    struct Write {
        std::mutex mutex;
        std::optional<std::optional<QByteArray>> next;
    };
    std::shared_ptr<Write> m_write = std::make_shared<Write>();
    std::unique_ptr<SerialWorkQueue> m_writer;
    void handToWriter(std::optional<QByteArray> contents);
};

} // namespace qm
