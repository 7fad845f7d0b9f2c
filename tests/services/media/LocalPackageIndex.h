// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/https/HttpsTestServer.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qm::test {

// pip's package index for one test, in place of the configured one and of
// FakeHelperWheel's folder while this lives: a PEP 503 simple index on the
// tests' HTTPS server, its certificate trusted, with no retries. The test
// says what each address answers through server(). Made after the
// FakeHelperWheel, so that pip's earlier settings come back before the wheel
// takes its own away.
class LocalPackageIndex {
public:
    // The path of yt-dlp's page under the index, and of the wheel the page
    // links by default.
    static constexpr const char* pagePath = "/simple/yt-dlp/";
    static constexpr const char* wheelPath = "/files/yt_dlp-2026.8.19-py3-none-any.whl";

    LocalPackageIndex();
    ~LocalPackageIndex();
    LocalPackageIndex(const LocalPackageIndex&) = delete;
    LocalPackageIndex& operator=(const LocalPackageIndex&) = delete;

    HttpsTestServer& server() { return m_server; }
    // A simple index page with one link to the wheel, at `href`.
    static std::string pageLinking(const std::string& href = wheelPath);
    // pip is sent to an address of this machine where nothing listens.
    void pointAtNothing();

private:
    void set(const char* name, const QByteArray& value);
    void unset(const char* name);

    HttpsTestServer m_server;
    QTemporaryDir m_folder;
    std::vector<std::pair<const char*, std::optional<QByteArray>>> m_earlier;
};

} // namespace qm::test
