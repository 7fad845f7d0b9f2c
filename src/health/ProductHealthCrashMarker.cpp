// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/ProductHealthCrashMarker.h"

#include "base/AtomicFile.h"
#include "base/BoundedRead.h"
#include "base/Json.h"
#include "base/JsonFields.h"
#include "health/FeedbackEvent.h"
#include "health/FeedbackJson.h"
#include "health/FeedbackStoreFile.h"
#include "health/ProductHealth.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

QString crashMarkerKindLabel(CrashMarkerKind kind)
{
    switch (kind) {
    case CrashMarkerKind::invalidArgument: return QStringLiteral("invalidArgument");
    case CrashMarkerKind::range: return QStringLiteral("range");
    case CrashMarkerKind::internalInconsistency: return QStringLiteral("internalInconsistency");
    case CrashMarkerKind::genericException: return QStringLiteral("genericException");
    case CrashMarkerKind::operatingSystem: return QStringLiteral("operatingSystem");
    }
    return QStringLiteral("genericException");
}

QJsonObject ProductHealthCrashMarker::toJson() const
{
    return {{QStringLiteral("id"), feedbackjson::uuidText(id)},
            {QStringLiteral("occurredAt"), feedbackjson::dateText(occurredAt)},
            {QStringLiteral("fingerprint"), fingerprint}};
}

ProductHealthCrashMarker ProductHealthCrashMarker::fromJson(const QJsonObject& object)
{
    return {feedbackjson::requireUuid(object, QStringLiteral("id")),
            feedbackjson::requireDate(object, QStringLiteral("occurredAt")),
            json::requireString(object, QStringLiteral("fingerprint"))};
}

QString ProductHealthCrashMarker::fingerprintText(CrashMarkerKind kind, std::optional<qint64> first,
                                                  std::optional<qint64> second)
{
    return QStringLiteral("v1|%1|%2|%3").arg(crashMarkerKindLabel(kind)).arg(first.value_or(0)).arg(second.value_or(0));
}

QString ProductHealthCrashMarker::crashFingerprint(CrashMarkerKind kind, std::optional<qint64> first,
                                                   std::optional<qint64> second)
{
    const QByteArray text = fingerprintText(kind, first, second).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

void ProductHealthCrashMarker::recordCrashMarker(CrashMarkerKind kind, std::optional<qint64> first,
                                                 std::optional<qint64> second, const QString& folder,
                                                 const UserDefaults& defaults, const QDateTime& time)
{
    if (!ProductHealth::hasConsent(FeedbackChannel::diagnostics, defaults))
        return;
    const ProductHealthCrashMarker marker{QUuid::createUuid(), time, crashFingerprint(kind, first, second)};
    if (!preparePrivateFolder(folder))
        return;
    const QString path = QDir(folder).filePath(feedbackjson::uuidText(marker.id) + QStringLiteral(".json"));
    try {
        writeFileAtomically(path, feedbackjson::write(marker.toJson()), privateFileMode);
    } catch (const AtomicWriteError&) {
        return;
    }
    if (::chmod(QFile::encodeName(path).constData(), privateFileMode) != 0)
        return;
    const auto markers = loadCrashMarkers(folder);
    for (qsizetype i = 0; i + keptMarkers < markers.size(); ++i)
        QFile::remove(markers[i].second);
}

QList<std::pair<ProductHealthCrashMarker, QString>> ProductHealthCrashMarker::loadCrashMarkers(const QString& folder)
{
    QList<std::pair<ProductHealthCrashMarker, QString>> markers;
    const QDir dir(folder);
    if (!dir.exists())
        return markers;
    const QStringList names = dir.entryList(QDir::Files | QDir::System, QDir::Name);
    for (const QString& name : names) {
        if (name.startsWith(QLatin1Char('.')) || !name.endsWith(QStringLiteral(".json"), Qt::CaseSensitive))
            continue;
        const QString path = dir.filePath(name);
        const std::optional<QByteArray> bytes = readRegularFile(path, maximumFileBytes - 1, FinalLink::refuse);
        if (!bytes)
            continue;
        try {
            const ProductHealthCrashMarker marker = fromJson(json::parseObject(*bytes));
            if (isFingerprintText(marker.fingerprint))
                markers.append({marker, path});
        } catch (const json::JsonError&) {
        }
    }
    std::stable_sort(markers.begin(), markers.end(),
                     [](const auto& a, const auto& b) { return a.first.occurredAt < b.first.occurredAt; });
    return markers;
}

void ProductHealthCrashMarker::removeCrashMarkers(const QString& folder)
{
    // A link in the folder's place goes, not what it points to.
    struct stat status {};
    const QByteArray path = QFile::encodeName(folder);
    if (::lstat(path.constData(), &status) != 0)
        return;
    if (!S_ISDIR(status.st_mode)) {
        ::unlink(path.constData());
        return;
    }
    QDir(folder).removeRecursively();
}

} // namespace qm
