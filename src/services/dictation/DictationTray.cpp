// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/dictation/DictationTray.h"

#include "base/JsonFields.h"
#include "platform/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <cmath>
#include <optional>

namespace qm {

namespace {

QString storageKeyText()
{
    return QString::fromLatin1(DictationTray::storageKey);
}

std::optional<DictationTray::Entry> entryFrom(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue text = object.value(QStringLiteral("text"));
    const QJsonValue at = object.value(QStringLiteral("at"));
    if (!id.isString() || !text.isString() || !at.isDouble())
        return std::nullopt;
    const QUuid uuid(id.toString());
    if (uuid.isNull() || !std::isfinite(at.toDouble()))
        return std::nullopt;
    return DictationTray::Entry{uuid, text.toString(), DictationTray::fromSecondsSinceReferenceDate(at.toDouble())};
}

// The stored array; older stores kept it as the text of the array.
QJsonArray storedArray(const std::optional<QJsonValue>& stored)
{
    if (!stored)
        return {};
    if (stored->isArray())
        return stored->toArray();
    if (stored->isString())
        return QJsonDocument::fromJson(stored->toString().toUtf8()).array();
    return {};
}

} // namespace

DictationTray::DictationTray(UserDefaults& defaults, QObject* parent) : QObject(parent), m_defaults(defaults)
{
    load();
}

DictationTray& DictationTray::shared()
{
    static DictationTray* tray = new DictationTray(UserDefaults::standard());
    return *tray;
}

double DictationTray::secondsSinceReferenceDate(const QDateTime& at)
{
    return json::secondsSinceReferenceDate(at);
}

QDateTime DictationTray::fromSecondsSinceReferenceDate(double seconds)
{
    return json::dateFromSecondsSinceReferenceDate(seconds);
}

void DictationTray::load()
{
    // Entry by entry: one damaged element is skipped and the rest stay, so the
    // next add cannot overwrite good entries with a one-element list.
    for (const QJsonValue& element : storedArray(m_defaults.value(storageKeyText())))
        if (const std::optional<Entry> entry = entryFrom(element))
            m_entries.append(*entry);
}

void DictationTray::save()
{
    QJsonArray array;
    for (const Entry& entry : m_entries) {
        QJsonObject object;
        object.insert(QStringLiteral("id"), json::uuidText(entry.id));
        object.insert(QStringLiteral("text"), entry.text);
        object.insert(QStringLiteral("at"), secondsSinceReferenceDate(entry.at));
        array.append(object);
    }
    m_defaults.setValue(storageKeyText(), array);
}

void DictationTray::add(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    m_entries.prepend({QUuid::createUuid(), trimmed, QDateTime::currentDateTimeUtc()});
    while (m_entries.size() > cap)
        m_entries.removeLast();
    save();
    emit entriesChanged();
}

void DictationTray::remove(const QUuid& id)
{
    if (m_entries.removeIf([&](const Entry& entry) { return entry.id == id; }) == 0)
        return;
    save();
    emit entriesChanged();
}

void DictationTray::clear()
{
    m_entries.clear();
    save();
    emit entriesChanged();
}

} // namespace qm
