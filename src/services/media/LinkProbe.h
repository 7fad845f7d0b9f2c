// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/process/ChildProcessRunner.h"
#include "services/media/ProbeInfo.h"
#include "services/media/VideoFormat.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <optional>
#include <stop_token>

namespace qm::MediaDownloader {

// The longest the helper may take to describe a link.
inline constexpr std::chrono::seconds probeLimit{150};

// The title of a link and the choices of the download options.
struct AvailableFormats {
    QString title;
    QList<VideoFormat> formats;
};

// The probe's seven arguments: "-J" and its options, the end-of-options marker
// and the link.
QStringList probeArguments(const QUrl& url);

// Asks the helper at `executable` for the link's info JSON. Throws DownloadError
// (a time-out, "Cancelled" for a stop that was asked for, the crash sentence for
// another death by a signal, the helper's failure sentence, unreadable output,
// output larger than VideoMetadata::maximumInfoJsonBytes, when the helper is
// stopped),
// CancellationError, or the launch error. Blocking.
ProbeInfo probeInfo(const QUrl& url, const QString& executable, const ChildProcessRunner::StartCallback& onStart,
                    std::stop_token token, std::chrono::milliseconds limit = probeLimit);

// The four fields of an info JSON document; none when it is not a JSON object.
std::optional<ProbeInfo> parseProbeOutput(const QByteArray& output);

// The helper (installed first when absent), then the probe, then the choices.
// Only http and https links are taken. Blocking.
AvailableFormats availableFormats(const QUrl& url, const ChildProcessRunner::StartCallback& onStart,
                                  std::stop_token token);

} // namespace qm::MediaDownloader
