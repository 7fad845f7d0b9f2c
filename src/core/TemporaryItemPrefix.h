// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

#include <array>

namespace qm::TemporaryItemPrefix {

// The name prefixes of what the application makes directly in its temporary
// folder (appTemporaryFolder), and so of everything it may leave there when
// it is killed. The code that makes an item names it with one of these; the
// start-up sweep (TemporaryFileSweep) looks for the prefixes of `swept`, and
// every prefix here begins with one of them. A new kind of temporary item
// takes one of these or joins the list.

// A link download, one file or the helper's run folder.
inline constexpr QStringView linkDownload = u"ostrel-";
// The folder of one fetch of a video's comments through the helper.
inline constexpr QStringView helperComments = u"ostrel-comments-";
// The folder an e-book's pages are unpacked into for reading its text.
inline constexpr QStringView unpackedBook = u"ostrel-epub-";
// Media converted into the form an engine reads.
inline constexpr QStringView mediaPreparation = u"quillmarsh-media-";
// The sample entry's WAV for a local engine, and for the speech server.
inline constexpr QStringView sampleRecording = u"quillmarsh-live-";
inline constexpr QStringView serverSampleRecording = u"quillmarsh-qwen-live-";
// The body of one upload to the speech server.
inline constexpr QStringView speechServerUpload = u"quillmarsh-mlx-audio-";
// An image the paired phone sent.
inline constexpr QStringView pairedImage = u"quillmarsh-paired-";
// The link helper install's scratch folder (an OwnedTemporaryFolder).
inline constexpr QStringView helperInstallScratch = u"yt-dlp-";

// What the sweep looks for.
inline constexpr std::array<QStringView, 7> swept{
    linkDownload,         mediaPreparation, sampleRecording, serverSampleRecording, speechServerUpload,
    pairedImage,          helperInstallScratch,
};

} // namespace qm::TemporaryItemPrefix
