// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/tools/DeepResearchTool.h"
#include "services/media/ChannelMetadata.h"

#include <QUrl>

#include <functional>
#include <stop_token>

namespace qm {

class ChannelBatchController;
class ChannelSubscriptionsControl;
class Clock;
class DictationControl;
class DocumentReader;
class HistoryStore;
class ListeningControl;
class LiveCaptionsControl;
class MeetingAssistant;
class ModelDownloadCenter;
class ProductHealthControl;
class SemanticSearch;
class SpeechSynthesizerControl;
class TranscriptHistory;
class TranscriptionControl;
class TranslationJobControl;
class UserDefaults;
class VideoDownloadController;
class WebSearchService;

// The application's long-lived services handed to every tool run, each
// through its role or its one object. Any may be missing in a build without
// that feature; a tool that needs a missing one fails with its own message.
// The loop itself reads only `listening` (live audio). Every object but the
// web search lives on the main thread: a run reaches it there.
struct AssistantToolServices {
    // Lists a channel or playlist (at most 500 items); blocking; throws when
    // the link cannot be listed.
    using ChannelLister = std::function<MediaDownloader::ChannelMetadata(const QUrl&, std::stop_token)>;

    TranscriptionControl* transcription = nullptr;
    // The microphone recording the record and cancel tools drive.
    DictationControl* dictation = nullptr;
    TranslationJobControl* translation = nullptr;
    ListeningControl* listening = nullptr;
    TranscriptHistory* history = nullptr;
    SpeechSynthesizerControl* speech = nullptr;

    // The Library's items and its search by meaning.
    HistoryStore* historyStore = nullptr;
    SemanticSearch* search = nullptr;
    // The channel batch, its listing and the subscriptions that feed it.
    ChannelBatchController* channelBatch = nullptr;
    ChannelLister listChannel;
    ChannelSubscriptionsControl* subscriptions = nullptr;
    LiveCaptionsControl* liveCaptions = nullptr;
    VideoDownloadController* videoDownloads = nullptr;
    ModelDownloadCenter* modelDownloads = nullptr;
    // Reads the text of the documents read_file is asked for (all but plain
    // text); none: such a file cannot be read.
    const DocumentReader* documents = nullptr;
    // Blocking; called on the run's own thread, with the settings the turn
    // took on the main thread when it started.
    const WebSearchService* webSearch = nullptr;
    // The user's deep-research service; empty: deep research is unavailable.
    DeepResearchTool::Dependencies deepResearch;
    MeetingAssistant* meetingBrief = nullptr;
    // Outcome reports of the file transcriptions.
    ProductHealthControl* productHealth = nullptr;
    // The settings the tools read, and the clock their waits run on: both
    // required, a run that needs a missing one is a wiring fault.
    UserDefaults* defaults = nullptr;
    Clock* clock = nullptr;
};

} // namespace qm
