// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <stop_token>

namespace qm::MediaDownloader {

// The one release of the link-download helper this build trusts: its size and
// lower-case hexadecimal SHA-256. Configuration; empty until a release is
// pinned, and without it the helper is never run.
struct HelperPin {
    qint64 byteCount = 0;
    QString sha256;

    bool isSet() const { return byteCount > 0 && !sha256.isEmpty(); }
};

// The pin every helper run checks against (tests set it here).
HelperPin& helperPin();

// The helper's path ("bin/yt-dlp" in the data folder) when a regular executable
// file is there and verifies against the pin (memoised, so repeated runs of an
// unchanged file are not hashed again); none otherwise. Blocking.
std::optional<QString> ytDlpPath();

// Installs the helper and returns its path, reporting status lines. Throws
// CancellationError, or an error with a description. Until the helper's
// provisioning is wired in, it throws "not available".
using HelperInstaller = std::function<QString(const std::function<void(const QString&)>& status,
                                              std::stop_token token)>;
HelperInstaller& helperInstaller();
QString ensureHelperInstalled(const std::function<void(const QString&)>& status, std::stop_token token);

// The verified helper's path, installing the helper first when there is none.
// What was installed runs only when it verifies against the pin too. Throws
// what the installation throws, or DownloadError "not available" when the
// installed file does not verify.
QString requireHelper(const std::function<void(const QString&)>& status, std::stop_token token);

} // namespace qm::MediaDownloader
