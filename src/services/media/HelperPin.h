// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>

namespace qm::MediaDownloader {

// The one release of the link-download helper this build trusts: where it is
// downloaded from, its size and its lower-case hexadecimal SHA-256.
// Configuration read from the application's resources ("yt-dlp-helper-pin.json",
// empty in the repository); without it the helper is neither downloaded nor run.
struct HelperPin {
    qint64 byteCount = 0;
    QString sha256;
    QUrl address;

    // Enough to verify an installed helper.
    bool isSet() const { return byteCount > 0 && !sha256.isEmpty(); }
    // Enough to download one as well.
    bool canDownload() const { return isSet() && address.isValid() && !address.isEmpty(); }

    // The pin the application package carries; an empty pin when the file is
    // missing, unreadable or incomplete.
    static HelperPin fromResources();
    // The pin in one such file (keys "address", "byteCount", "sha256"); empty
    // unless all three are given and the address is https.
    static HelperPin fromFile(const QString& path);

private:
    static HelperPin fromObject(const QJsonObject& object);
};

} // namespace qm::MediaDownloader
