// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/HostAllowList.h"

#include <QString>
#include <QStringList>
#include <QUrl>

namespace qm {

// Where the regional mirrors live and which hosts each one may send a download
// to. The defaults are the real services; tests point every origin and list at
// their own server on 127.0.0.1.
struct RegionalMirrorConfiguration {
    // The public API of the cloud disk; its host is the only host the API call
    // may be redirected to and the only host its answer may come from.
    QUrl cloudDiskAPIOrigin{QStringLiteral("https://cloud-api.yandex.net")};
    // Hosts of the direct download links the cloud disk hands out, and of
    // their redirects.
    HostAllowList cloudDiskDownloadHosts{
        {QStringLiteral("disk.yandex.ru"), HostAllowList::Match::domain},
        {QStringLiteral("disk.yandex.com"), HostAllowList::Match::domain},
        {QStringLiteral("yandex.net"), HostAllowList::Match::subdomainsOnly},
        {QStringLiteral("yandexcloud.net"), HostAllowList::Match::subdomainsOnly},
    };

    // The Drive v3 API, and the hosts a Drive download may be redirected to.
    QUrl googleDriveAPIOrigin{QStringLiteral("https://www.googleapis.com")};
    HostAllowList googleDriveHosts{
        {QStringLiteral("googleapis.com"), HostAllowList::Match::domain},
        {QStringLiteral("googleusercontent.com"), HostAllowList::Match::domain},
        {QStringLiteral("google.com"), HostAllowList::Match::domain},
    };

    // The model hub, the hosts its downloads may be redirected to, and the one
    // port such a redirect may name besides none.
    QString hubOrigin = QStringLiteral("https://huggingface.co");
    HostAllowList upstreamHosts{
        {QStringLiteral("huggingface.co"), HostAllowList::Match::domain},
        {QStringLiteral("hf.co"), HostAllowList::Match::domain},
        {QStringLiteral("cdn-lfs.huggingface.co"), HostAllowList::Match::domain},
        {QStringLiteral("amazonaws.com"), HostAllowList::Match::subdomainsOnly},
        {QStringLiteral("cloudfront.net"), HostAllowList::Match::subdomainsOnly},
    };
    int upstreamPort = 443;

    // The object-storage hosts a pack's base address may name (exact match).
    QStringList objectStorageHosts = defaultObjectStorageHosts();

    static QStringList defaultObjectStorageHosts();
};

} // namespace qm
