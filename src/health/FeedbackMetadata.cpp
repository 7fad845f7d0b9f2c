// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/FeedbackMetadata.h"

#include "base/JsonFields.h"
#include "core/ApplicationPackage.h"
#include "platform/PhysicalMemory.h"

#include <QRegularExpression>
#include <QSysInfo>

namespace qm {

namespace {

// The architecture the program was compiled for; the machine is not probed.
QString compiledArchitecture()
{
#if defined(Q_PROCESSOR_X86_64)
    return QStringLiteral("x86_64");
#elif defined(Q_PROCESSOR_ARM_64)
    return QStringLiteral("arm64");
#else
    return QStringLiteral("unknown");
#endif
}

const QRegularExpression& osVersionShape()
{
    static const QRegularExpression shape(
        QRegularExpression::anchoredPattern(QStringLiteral("unknown|[0-9]+(?:\\.[0-9]+){0,3}")));
    return shape;
}

QString orZero(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("0") : text;
}

} // namespace

QString FeedbackMetadata::osVersionFrom(const QString& productVersion)
{
    return osVersionShape().match(productVersion).hasMatch() ? productVersion : QStringLiteral("unknown");
}

FeedbackMetadata FeedbackMetadata::current(const QString& languageCode)
{
    const ApplicationPackage& package = ApplicationPackage::shared();
    FeedbackMetadata metadata;
    metadata.appVersion = orZero(package.shortVersion());
    metadata.build = orZero(package.buildVersion());
    // The feedback service admits "linux" beside the platforms it was made for.
    metadata.platform = QStringLiteral("linux");
    metadata.osVersion = osVersionFrom(QSysInfo::productVersion());
    metadata.architecture = compiledArchitecture();
    const bool known = languageCode == u"ru" || languageCode == u"en" || languageCode == u"es";
    metadata.locale = known ? languageCode : QStringLiteral("other");
    metadata.memoryGB = static_cast<qint64>(physicalMemoryBytes() >> 30);
    return metadata;
}

bool FeedbackMetadata::isValid() const
{
    static const QRegularExpression versionShape(QRegularExpression::anchoredPattern(
        QStringLiteral("website|[0-9]+(?:\\.[0-9]+){0,3}(?:-[a-z0-9]+)?")));
    static const QRegularExpression buildShape(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,20}")));
    static const QStringList platforms{QStringLiteral("macOS"), QStringLiteral("iOS"), QStringLiteral("web"),
                                       QStringLiteral("linux")};
    static const QStringList architectures{QStringLiteral("arm64"), QStringLiteral("x86_64"),
                                           QStringLiteral("unknown")};
    static const QStringList locales{QStringLiteral("ru"), QStringLiteral("en"), QStringLiteral("es"),
                                     QStringLiteral("other")};
    return versionShape.match(appVersion).hasMatch() && buildShape.match(build).hasMatch()
           && platforms.contains(platform) && osVersionShape().match(osVersion).hasMatch()
           && architectures.contains(architecture) && locales.contains(locale) && memoryGB >= 0
           && memoryGB <= 2048;
}

QJsonObject FeedbackMetadata::toJson() const
{
    return {{QStringLiteral("appVersion"), appVersion},     {QStringLiteral("build"), build},
            {QStringLiteral("platform"), platform},         {QStringLiteral("osVersion"), osVersion},
            {QStringLiteral("architecture"), architecture}, {QStringLiteral("locale"), locale},
            {QStringLiteral("memoryGB"), memoryGB}};
}

FeedbackMetadata FeedbackMetadata::fromJson(const QJsonObject& object)
{
    FeedbackMetadata metadata;
    metadata.appVersion = json::requireString(object, QStringLiteral("appVersion"));
    metadata.build = json::requireString(object, QStringLiteral("build"));
    metadata.platform = json::requireString(object, QStringLiteral("platform"));
    metadata.osVersion = json::requireString(object, QStringLiteral("osVersion"));
    metadata.architecture = json::requireString(object, QStringLiteral("architecture"));
    metadata.locale = json::requireString(object, QStringLiteral("locale"));
    metadata.memoryGB = json::requireInt(object, QStringLiteral("memoryGB"));
    return metadata;
}

} // namespace qm
