// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/media/helper/HelperPin.h"

#include <QString>

#include <functional>
#include <optional>
#include <stop_token>

namespace qm::MediaDownloader {

// The pin every helper run and every helper download checks against, read
// from the application's resources on first use (tests set it here).
HelperPin& helperPin();

// The helper's path ("bin/yt-dlp" in the data folder) when a regular executable
// file is there and the installation verifies against its record and the pin
// (memoised, so repeated runs of an unchanged installation are not hashed
// again); none otherwise. Blocking.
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
