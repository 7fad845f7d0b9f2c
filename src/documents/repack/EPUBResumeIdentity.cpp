// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/repack/EPUBResumeIdentity.h"

#include "base/JsonFields.h"

#include <QStringList>

#include <limits>

namespace qm::DocumentRepacker {

namespace {

QString lengthPrefixed(const QString& text)
{
    return QString::number(text.toUtf8().size()) + u':' + text;
}

bool sameText(const QString& left, const QString& right)
{
    return left == right
        || left.normalized(QString::NormalizationForm_C) == right.normalized(QString::NormalizationForm_C);
}

} // namespace

QString EPUBResumeIdentity::canonicalString() const
{
    const QStringList pieces{QString::number(schemaVersion),
                             sourcePath,
                             QString::number(sourceSize),
                             QString::number(sourceModificationTimeMicroseconds),
                             sourceSHA256,
                             outputPath,
                             sourceLanguage,
                             targetLanguage,
                             model,
                             runtimeIdentity,
                             style,
                             thinking ? QStringLiteral("1") : QStringLiteral("0")};
    QStringList rendered;
    for (const QString& piece : pieces)
        rendered.append(lengthPrefixed(piece));
    return rendered.join(u'|');
}

QJsonObject EPUBResumeIdentity::toJson() const
{
    return {{QStringLiteral("schemaVersion"), schemaVersion},
            {QStringLiteral("sourcePath"), sourcePath},
            {QStringLiteral("sourceSize"), sourceSize},
            {QStringLiteral("sourceModificationTimeMicroseconds"), sourceModificationTimeMicroseconds},
            {QStringLiteral("sourceSHA256"), sourceSHA256},
            {QStringLiteral("outputPath"), outputPath},
            {QStringLiteral("sourceLanguage"), sourceLanguage},
            {QStringLiteral("targetLanguage"), targetLanguage},
            {QStringLiteral("model"), model},
            {QStringLiteral("runtimeIdentity"), runtimeIdentity},
            {QStringLiteral("style"), style},
            {QStringLiteral("thinking"), thinking}};
}

EPUBResumeIdentity EPUBResumeIdentity::fromJson(const QJsonObject& object)
{
    using namespace json;
    EPUBResumeIdentity identity;
    const qint64 version = requireInt(object, QStringLiteral("schemaVersion"));
    if (version < std::numeric_limits<int>::min() || version > std::numeric_limits<int>::max())
        throwFieldError(QStringLiteral("schemaVersion"), "is not an integer");
    identity.schemaVersion = int(version);
    identity.sourcePath = requireString(object, QStringLiteral("sourcePath"));
    identity.sourceSize = requireInt(object, QStringLiteral("sourceSize"));
    identity.sourceModificationTimeMicroseconds =
        requireInt(object, QStringLiteral("sourceModificationTimeMicroseconds"));
    identity.sourceSHA256 = requireString(object, QStringLiteral("sourceSHA256"));
    identity.outputPath = requireString(object, QStringLiteral("outputPath"));
    identity.sourceLanguage = requireString(object, QStringLiteral("sourceLanguage"));
    identity.targetLanguage = requireString(object, QStringLiteral("targetLanguage"));
    identity.model = requireString(object, QStringLiteral("model"));
    identity.runtimeIdentity = requireString(object, QStringLiteral("runtimeIdentity"));
    identity.style = requireString(object, QStringLiteral("style"));
    identity.thinking = requireBool(object, QStringLiteral("thinking"));
    return identity;
}

bool EPUBResumeIdentity::operator==(const EPUBResumeIdentity& other) const
{
    return schemaVersion == other.schemaVersion && sourceSize == other.sourceSize
        && sourceModificationTimeMicroseconds == other.sourceModificationTimeMicroseconds
        && thinking == other.thinking && sameText(sourcePath, other.sourcePath)
        && sameText(sourceSHA256, other.sourceSHA256) && sameText(outputPath, other.outputPath)
        && sameText(sourceLanguage, other.sourceLanguage) && sameText(targetLanguage, other.targetLanguage)
        && sameText(model, other.model) && sameText(runtimeIdentity, other.runtimeIdentity)
        && sameText(style, other.style);
}

} // namespace qm::DocumentRepacker
