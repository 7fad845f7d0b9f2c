// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QString>

namespace qm::MediaDownloader {

// The one release of the link-download helper this build trusts: the Python
// wheel pip fetches for `requirement` from the user's configured package
// index, its file name, its size and its lower-case hexadecimal SHA-256 (the
// digest the index publishes). Configuration read from the application's
// resources ("yt-dlp-helper-pin.json"); without it the helper is neither
// installed nor run. No index address is part of it: pip's own configuration
// decides where the wheel comes from, the pin decides whether it is taken.
struct HelperPin {
    qint64 byteCount = 0;
    QString sha256;
    QString requirement; // "name==version", nothing else
    QString fileName;    // the wheel's file name

    // Enough to verify an installed helper.
    bool isSet() const { return byteCount > 0 && !sha256.isEmpty(); }
    // Enough to install one as well.
    bool canDownload() const { return isSet() && !requirement.isEmpty() && !fileName.isEmpty(); }

    // The pin the application package carries; an empty pin when the file is
    // missing, unreadable or incomplete.
    static HelperPin fromResources();
    // The pin in one such file (keys "requirement", "fileName", "byteCount",
    // "sha256"); empty unless all four are given in their plain forms.
    static HelperPin fromFile(const QString& path);

private:
    static HelperPin fromObject(const QJsonObject& object);
};

} // namespace qm::MediaDownloader
