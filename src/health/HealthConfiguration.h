// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>

namespace qm {

// What the package configures for feedback ("feedback-configuration.json"
// in the application resources): the feedback endpoint, the support e-mail
// address and chat link, the privacy-policy page and the model host the
// connection check reaches. A value that is empty, or an address that is not
// HTTPS, is absent: the feature that needs it says it is not configured.
struct HealthConfiguration {
    QUrl feedbackEndpoint;
    QString supportEmail;
    QUrl supportChat;
    QUrl privacyPolicy;
    QUrl modelHostCheck;

    static HealthConfiguration fromJson(const QJsonObject& object);
    // The package's configuration, read once.
    static const HealthConfiguration& bundled();
};

} // namespace qm
