// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/LocalPackageIndex.h"

#include <QFile>

#include <gtest/gtest.h>

namespace qm::test {

LocalPackageIndex::LocalPackageIndex()
{
    const QString certificate = m_folder.filePath(QStringLiteral("index.pem"));
    QFile file(certificate);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(m_server.certificatePem());
    file.close();
    unset("PIP_NO_INDEX");
    unset("PIP_FIND_LINKS");
    set("PIP_INDEX_URL", m_server.url(QStringLiteral("/simple/")).toString().toUtf8());
    set("PIP_CERT", QFile::encodeName(certificate));
    // pip's HTTP library takes these before pip's own setting.
    unset("REQUESTS_CA_BUNDLE");
    unset("CURL_CA_BUNDLE");
    // One attempt: a refusal or a silent address is pip's answer at once.
    set("PIP_RETRIES", "0");
}

LocalPackageIndex::~LocalPackageIndex()
{
    for (auto earlier = m_earlier.crbegin(); earlier != m_earlier.crend(); ++earlier) {
        if (earlier->second)
            qputenv(earlier->first, *earlier->second);
        else
            qunsetenv(earlier->first);
    }
}

std::string LocalPackageIndex::pageLinking(const std::string& href)
{
    return "<!DOCTYPE html>\n<html><body>\n<a href=\"" + href
           + "\">yt_dlp-2026.8.19-py3-none-any.whl</a>\n</body></html>\n";
}

void LocalPackageIndex::pointAtNothing()
{
    // The address of a server that has stopped: nothing listens there now.
    QString gone;
    {
        const HttpsTestServer stopped;
        gone = stopped.url(QStringLiteral("/simple/")).toString();
    }
    set("PIP_INDEX_URL", gone.toUtf8());
}

void LocalPackageIndex::set(const char* name, const QByteArray& value)
{
    m_earlier.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    qputenv(name, value);
}

void LocalPackageIndex::unset(const char* name)
{
    m_earlier.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    qunsetenv(name);
}

} // namespace qm::test
