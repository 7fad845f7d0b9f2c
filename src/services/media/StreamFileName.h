// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <optional>
#include <stop_token>

namespace qm::MediaDownloader {

// The longest the helper may take to name a link's stream.
inline constexpr std::chrono::seconds streamFileNameLimit{45};
// The most the helper may print for it: a few addresses take a few kilobytes.
inline constexpr qsizetype streamAddressesOutputCap = 1'048'576;

// The helper's "-g" query: its seven arguments, ending with the end-of-options
// marker and the link.
QStringList streamFileNameArguments(const QUrl& url);

// The file name at the end of the first direct media address the helper gives
// for the link (its query dropped). None when the helper is not installed (this
// query never installs it), fails, runs out of time, is stopped, prints more
// than `streamAddressesOutputCap` bytes, or prints no usable address. Never throws. Blocking.
std::optional<QString> streamFileName(const QUrl& url, std::stop_token token);

// The file-name part of the helper's "-g" output; none when there is none.
std::optional<QString> fileNameFromStreamAddresses(const QByteArray& output);

} // namespace qm::MediaDownloader
