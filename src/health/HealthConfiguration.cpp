// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/HealthConfiguration.h"

#include "base/Json.h"
#include "core/ConfigurationFile.h"

namespace qm {

namespace {

QUrl httpsAddress(const QJsonObject& object, const QString& key)
{
    const QUrl url(json::stringValue(object, key).value_or(QString()).trimmed(), QUrl::StrictMode);
    return url.isValid() && url.scheme() == u"https" && !url.host().isEmpty() ? url : QUrl();
}

} // namespace

HealthConfiguration HealthConfiguration::fromJson(const QJsonObject& object)
{
    HealthConfiguration configuration;
    configuration.feedbackEndpoint = httpsAddress(object, QStringLiteral("feedbackEndpoint"));
    configuration.supportEmail = json::stringValue(object, QStringLiteral("supportEmail")).value_or(QString()).trimmed();
    configuration.supportChat = httpsAddress(object, QStringLiteral("supportChatURL"));
    configuration.privacyPolicy = httpsAddress(object, QStringLiteral("privacyPolicyURL"));
    configuration.modelHostCheck = httpsAddress(object, QStringLiteral("modelHostCheckURL"));
    return configuration;
}

const HealthConfiguration& HealthConfiguration::bundled()
{
    static const HealthConfiguration configuration =
        fromJson(readBundledConfiguration("feedback-configuration", QStringLiteral("The feedback configuration")));
    return configuration;
}

} // namespace qm
