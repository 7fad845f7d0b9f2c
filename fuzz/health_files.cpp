// SPDX-License-Identifier: GPL-3.0-or-later
// The product-health files outside input reaches: the package's feedback
// configuration, and a crash marker in the marker folder (chosen by the first
// byte), read as the application reads them.

#include "FuzzInputFile.h"
#include "base/Json.h"
#include "health/HealthConfiguration.h"
#include "health/ProductHealthCrashMarker.h"

#include <QFileInfo>

namespace {

bool isHttpsOrEmpty(const QUrl& url)
{
    return url.isEmpty() || url.scheme() == QStringLiteral("https");
}

void configuration(const QByteArray& bytes)
{
    QJsonObject object;
    try {
        object = qm::json::parseObject(bytes);
    } catch (const qm::json::JsonError&) {
        return;
    }
    // An address that is not HTTPS is absent.
    const qm::HealthConfiguration read = qm::HealthConfiguration::fromJson(object);
    if (!isHttpsOrEmpty(read.feedbackEndpoint) || !isHttpsOrEmpty(read.supportChat)
        || !isHttpsOrEmpty(read.privacyPolicy) || !isHttpsOrEmpty(read.modelHostCheck))
        __builtin_trap();
}

void crashMarker(const uint8_t* data, size_t size)
{
    const QString file = qm::fuzz::writeInputFile(data, size, QStringLiteral("marker.json"));
    for (const auto& [marker, path] : qm::ProductHealthCrashMarker::loadCrashMarkers(QFileInfo(file).path())) {
        if (marker.fingerprint.size() != 64 || QFileInfo(path).fileName() != QStringLiteral("marker.json"))
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] % 2 == 0)
        configuration(QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
    else
        crashMarker(data + 1, size - 1);
    return 0;
}
