// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/AppFolders.h"

#include <QString>

#include <array>
#include <string_view>

namespace qm {

// The name prefixes of every file or folder the application makes directly in
// its temporary folder, and so of everything it may leave there when it is
// killed: "ostrel-" (link downloads, helper runs, comment fetches, unpacked
// books), media preparation's "quillmarsh-media-", the sample entry's WAV files
// "quillmarsh-live-" and "quillmarsh-qwen-live-", the speech server's upload
// bodies "quillmarsh-mlx-audio-", the phone's images "quillmarsh-paired-" and
// the link helper install's scratch folders "yt-dlp-". A new kind of temporary
// item takes one of these prefixes or joins the list.
inline constexpr std::array<std::u16string_view, 7> temporaryItemPrefixes{
    u"ostrel-",           u"quillmarsh-media-",  u"quillmarsh-live-", u"quillmarsh-qwen-live-",
    u"quillmarsh-mlx-audio-", u"quillmarsh-paired-", u"yt-dlp-",
};

// Removes the prefixed items of the application's temporary folder (folders
// with their contents) that were last modified at least `minimumAge` seconds
// ago; 0 removes them all. Items whose time cannot be read count as old. An
// owned folder (OwnedTemporaryFolder) goes by its owner instead of its age:
// it stays while a live process, this one or another on the same folder,
// holds it, and goes once its owner has ended. A symbolic link is removed
// itself, never what it points at, and nothing outside `folder` is touched.
// Returns how many were removed; every failure is skipped. Touches the disk.
int sweepTemporaryFiles(double minimumAge, const QString& folder = appTemporaryFolder());

} // namespace qm
