// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <stop_token>

namespace qm {
class ModelDownloadCenter;
} // namespace qm

namespace qm::YtDlpProvisioner {

using StatusCallback = std::function<void(const QString&)>;

// What the provisioning works with, outliving it: the download list that
// shows its row. (The wheel is fetched by pip, which follows the user's own
// package-index settings.)
struct Provisioning {
    ModelDownloadCenter& downloads;
};

// The release the pinned helper must report for "--version".
QString pinnedRelease();
// The id of the helper's row in the download list.
inline constexpr const char* downloadItemId = "yt-dlp-helper";
// How long a "--version" run may take, and how much it may print.
inline constexpr std::chrono::milliseconds versionRunLimit{std::chrono::seconds(60)};
inline constexpr qsizetype versionOutputCap = 64 * 1024;

// The one-time preparation's status text in the interface language, without
// the "helper:" tag or the percent its lines end in. Callers that show the
// lines recognise them by it.
QString preparingText();

// The helper's place: <data folder of "bin/yt-dlp">/bin/yt-dlp.
QString executablePath();

// Returns the path of an installed helper that matches its install record and
// the pin and reports the pinned release as its version, installing the
// pinned wheel first into a fresh private environment when none does. One
// installation runs at a time; a call that finds another running waits for
// it and takes its result. Status lines, tagged "helper:", go to `status`
// on the calling thread. Without a pin it makes no request, runs nothing and
// throws ProvisionError. Throws ProvisionError ("Cancelled" when the download
// row was cancelled; its cause tells the index's refusal from a file that is
// not the pinned wheel, which is never installed), CancellationError when
// `token` stopped, or a file-system error. Blocking; never on the main thread.
QString ensureInstalled(const Provisioning& with, const StatusCallback& status, std::stop_token token = {});

// The launch check: runs the helper with "--version" (both streams read
// together), at most `limit` and `versionOutputCap` bytes, and returns its
// trimmed output; the one run of the helper on no link. Throws
// ProvisionError with the output, or "yt-dlp exited with status N" when it
// printed nothing, or with the reason when it ran out of time or printed too
// much; std::system_error when it cannot be started. Blocking.
QString runVersionCheck(const QString& executable, std::chrono::milliseconds limit = versionRunLimit);

// Whatever the helper prints on standard output for "--version", trimmed, its
// exit status not looked at. Throws only when it cannot be started. Blocking.
QString queryVersion(const QString& executable, std::chrono::milliseconds limit = versionRunLimit);

// The installed helper's version (empty when it prints nothing or cannot be
// run), also kept as the cached version; empty, the cache unchanged, when no
// installation that matches its record and the pin is there. Never throws. Blocking.
QString installedVersion();

// The last version text read from the installed helper; empty at start. Any thread.
QString cachedVersion();

// A file of an earlier updater beside the helper, which is only ever deleted.
QString updateRecordPath();
void removeUpdateRecord();

// Removes every helper row from the download list, keeping the others in
// order. Main thread only.
void removeDownloadItem(ModelDownloadCenter& downloads);

} // namespace qm::YtDlpProvisioner
