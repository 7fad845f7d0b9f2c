// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/BetaTelemetry.h"

#include "base/AtomicFile.h"
#include "base/BoundedRead.h"
#include "base/IsoDate.h"
#include "base/Json.h"
#include "base/JsonFields.h"
#include "base/MainThread.h"
#include "base/PrivateFolder.h"
#include "base/RequiredCollaborator.h"
#include "base/SerialWorkQueue.h"
#include "core/AppFolders.h"
#include "core/TechnicalRecordText.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QPointer>
#include <QStringList>

#include <cmath>
#include <limits>

namespace qm {

namespace {

// The record's dates are seconds since 2001-01-01 00:00:00 UTC.
using json::dateFromSecondsSinceReferenceDate;
using json::secondsSinceReferenceDate;

QJsonObject eventToJson(const BetaTelemetry::Event& event)
{
    QJsonObject numbers;
    for (auto it = event.numbers.cbegin(); it != event.numbers.cend(); ++it)
        numbers.insert(it.key(), it.value());
    QJsonObject tags;
    for (auto it = event.tags.cbegin(); it != event.tags.cend(); ++it)
        tags.insert(it.key(), it.value());
    return {{QStringLiteral("at"), secondsSinceReferenceDate(event.at)},
            {QStringLiteral("name"), event.name},
            {QStringLiteral("numbers"), numbers},
            {QStringLiteral("tags"), tags}};
}

BetaTelemetry::Event eventFromJson(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    const QJsonValue at = object.value(QStringLiteral("at"));
    const QJsonValue name = object.value(QStringLiteral("name"));
    const QJsonValue numbers = object.value(QStringLiteral("numbers"));
    const QJsonValue tags = object.value(QStringLiteral("tags"));
    if (!value.isObject() || !at.isDouble() || !name.isString() || !numbers.isObject() || !tags.isObject())
        throw json::JsonError("not an event");
    BetaTelemetry::Event event{dateFromSecondsSinceReferenceDate(at.toDouble()), name.toString(), {}, {}};
    const QJsonObject numberObject = numbers.toObject();
    for (auto it = numberObject.begin(); it != numberObject.end(); ++it) {
        if (!it.value().isDouble())
            throw json::JsonError("not a number");
        event.numbers.insert(it.key(), it.value().toDouble());
    }
    const QJsonObject tagObject = tags.toObject();
    for (auto it = tagObject.begin(); it != tagObject.end(); ++it) {
        if (!it.value().isString())
            throw json::JsonError("not a text");
        event.tags.insert(it.key(), it.value().toString());
    }
    return event;
}

} // namespace

QString BetaTelemetry::defaultFilePath()
{
    return QDir(QDir(appDataFolder(QStringLiteral("telemetry"))).filePath(QStringLiteral("telemetry")))
        .filePath(QStringLiteral("pending.json"));
}

BetaTelemetry::BetaTelemetry(Options options, QObject* parent)
    : TechnicalRecordControl(parent), m_defaults(requiredCollaborator(options.defaults, "BetaTelemetry", "settings")),
      m_filePath(options.filePath.isEmpty() ? defaultFilePath() : options.filePath),
      m_now(options.now ? std::move(options.now) : [] { return QDateTime::currentDateTimeUtc(); }),
      m_writer(std::make_unique<SerialWorkQueue>())
{
    connect(this, &BetaTelemetry::queuedChanged, this, &TechnicalRecordControl::changed);
    load();
}

BetaTelemetry::~BetaTelemetry()
{
    flush();
}

void BetaTelemetry::flush()
{
    m_writer->sync();
}

void BetaTelemetry::handToWriter(std::optional<QByteArray> contents)
{
    bool posted = false;
    {
        std::lock_guard lock(m_write->mutex);
        posted = m_write->next.has_value();
        m_write->next = std::move(contents);
    }
    if (posted)
        return; // the write already waiting takes these contents
    m_writer->post([write = m_write, path = m_filePath] {
        std::optional<QByteArray> contents;
        {
            std::lock_guard lock(write->mutex);
            if (!write->next)
                return;
            contents = std::move(*write->next);
            write->next.reset();
        }
        if (!contents) {
            QFile::remove(path);
            return;
        }
        createPrivateFolder(QFileInfo(path).absolutePath());
        try {
            writeFileAtomically(path, *contents, privateFileMode);
        } catch (const AtomicWriteError&) {
        }
    });
}

BetaTelemetry& BetaTelemetry::shared()
{
    static BetaTelemetry* record = new BetaTelemetry(Options{.defaults = &UserDefaults::standard()});
    return *record;
}

bool BetaTelemetry::recordingAllowed() const
{
    return SettingsKeys::betaTelemetryEnabled.read(m_defaults) && SettingsKeys::betaNoticeShown.read(m_defaults);
}

void BetaTelemetry::load()
{
    if (!recordingAllowed())
        return;
    const std::optional<QByteArray> bytes = readRegularFile(m_filePath, 64 * 1024 * 1024, FinalLink::refuse);
    if (!bytes)
        return;
    try {
        const QJsonValue document = json::parse(*bytes);
        if (!document.isArray())
            return;
        QList<Event> events;
        for (const QJsonValue& value : document.toArray())
            events.append(eventFromJson(value));
        m_pending = events;
    } catch (const json::JsonError&) {
    }
}

void BetaTelemetry::record(const QString& name, const QMap<QString, double>& numbers,
                           const QMap<QString, QString>& tags)
{
    QPointer<BetaTelemetry> self(this);
    postToMainThread([self, name, numbers, tags] {
        if (self)
            self->enqueue({self->m_now(), name, numbers, tags});
    });
}

void BetaTelemetry::enqueue(const Event& event)
{
    if (!recordingAllowed())
        return;
    Event kept = event;
    // JSON holds no value for a number that is not finite; such an entry is
    // left out, so it can neither stop the display nor the saving.
    kept.numbers.removeIf([](const auto& entry) { return !std::isfinite(entry.value()); });
    m_pending.append(kept);
    if (m_pending.size() > maxQueued)
        m_pending.remove(0, m_pending.size() - maxQueued);
    emit queuedChanged();
    persist();
}

void BetaTelemetry::persist()
{
    if (!recordingAllowed())
        return;
    QJsonArray array;
    for (const Event& event : std::as_const(m_pending))
        array.append(eventToJson(event));
    handToWriter(json::write(array, {.pretty = false, .escapeSlashes = true}));
}

void BetaTelemetry::clear()
{
    m_pending.clear();
    emit queuedChanged();
    handToWriter(std::nullopt);
}

QString BetaTelemetry::shortLine(const Event& event)
{
    return event.at.toLocalTime().toString(QStringLiteral("MM-dd HH:mm:ss")) + QStringLiteral("  ") + event.name
           + TechnicalRecordText::entries(event);
}

QString BetaTelemetry::fullLine(const Event& event)
{
    return TechnicalRecordText::line(event);
}

QString BetaTelemetry::recentEventsText(int limit) const
{
    QStringList lines;
    const qsizetype first = std::max<qsizetype>(0, m_pending.size() - std::max(limit, 0));
    for (qsizetype i = first; i < m_pending.size(); ++i)
        lines.append(shortLine(m_pending[i]));
    return lines.join(QLatin1Char('\n'));
}

QString BetaTelemetry::displayText() const
{
    return TechnicalRecordText::text(m_pending);
}

} // namespace qm
