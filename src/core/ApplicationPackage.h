// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QString>

namespace qm {

// What the application package carries about itself: the information
// dictionary "Info.json" in the package's resources folder (the bundle
// identifier, the version and build, the update feed's address and public
// key). Read once; a missing or unreadable file gives an empty dictionary.
class ApplicationPackage {
public:
    explicit ApplicationPackage(QJsonObject info = {});

    // The package of the running application.
    static const ApplicationPackage& shared();
    // Reads an information dictionary; empty when it cannot be read.
    static QJsonObject readInfo(const QString& path);

    const QJsonObject& info() const { return m_info; }
    // A text entry, or empty when absent or not text.
    QString string(const QString& key) const;

    QString bundleIdentifier() const;
    QString shortVersion() const { return string(QStringLiteral("CFBundleShortVersionString")); }
    QString buildVersion() const { return string(QStringLiteral("CFBundleVersion")); }

    static constexpr const char* feedUrlKey = "SUFeedURL";
    static constexpr const char* publicKeyKey = "SUPublicEDKey";
    static constexpr qint64 maximumInfoBytes = 1024 * 1024;

private:
    QJsonObject m_info;
};

} // namespace qm
