// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// The install progress of the speech server's private runtime, which reports
// none by itself, estimated from what appears on disk. Off the main thread.

// The number of pinned packages in a lock file's text: lines that, trimmed,
// do not begin with "#" and hold "==".
int pinnedRequirementCount(const QString& lockText);
// The same for the application's "requirements-voice-engine.lock", read once
// per process; 0 when it is missing.
int pinnedVoiceRequirementCount();

// The allocated bytes of every file under the pip cache ($XDG_CACHE_HOME/pip,
// else ~/.cache/pip), hidden files skipped; saturating; 0 when missing.
qint64 pipCacheSize();
qint64 pipCacheSize(const QString& cacheFolder);

// 0…0.97: the larger of the share of installed packages (".dist-info" folders
// in any lib/*/site-packages of the runtime) and the pip cache's growth over
// 300,000,000 bytes.
double runtimeInstallProgress(const QString& runtimeFolder, int expectedPackages, qint64 pipCacheBaseline,
                              qint64 pipCacheNow);

} // namespace qm
