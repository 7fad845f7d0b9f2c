// SPDX-License-Identifier: GPL-3.0-or-later
// The control tools read the live state of the controllers on the main
// thread at the moment they run; the waits (a download, a web search) happen
// on the run's own worker.
#include "assistant/tools/ControlTools.h"

#include "assistant/tools/AssistantToolError.h"
#include "assistant/tools/AssistantToolProtocol.h"
#include "assistant/tools/AssistantToolRunSupport.h"
#include "base/OneShot.h"
#include "core/SettingsSectionRequest.h"
#include "core/roles/DictationControl.h"
#include "core/roles/ListeningControl.h"
#include "core/roles/LiveCaptionsControl.h"
#include "core/roles/TranscriptionControl.h"
#include "core/roles/TranslationJobControl.h"
#include "core/settings/SettingsKeys.h"
#include "core/types/DictationKeyName.h"
#include "core/types/HotkeyKeyChoice.h"
#include "core/types/TranslateHotkeyMap.h"
#include "models/ModelDownloadCenter.h"
#include "services/media/VideoDownloadController.h"
#include "services/sources/ChannelBatchController.h"
#include "services/sources/WebSearchService.h"

#include <array>
#include <cmath>

namespace qm::ControlTools {
namespace {

using AssistantToolProtocol::readToolArgument;
using AssistantToolRunSupport::onMain;

// Carries out the tools that steer and report on the rest of the application, each answering with
// text the model can pass on. A run reads its arguments from the call and takes its controllers
// from the services, whose pointers may be null. Most controller access goes through onMain, while
// waiting stays on the worker. Bad arguments and refusals leave as AssistantToolError; ordinary
// states such as "nothing is running" come back as normal replies. runs() hands the functions to
// the tool table by name.
constexpr int defaultSearchLimit = 6;

// The settings sections by raw value, with their sidebar titles.
struct Section {
    // The id that the argument is compared with and that is sent on to the window. It has to be
    // lower case, because runOpenSettings lowers the argument before comparing.
    const char16_t* raw;
    // Used only in the reply to the user, so changing it does not affect which section opens.
    const char16_t* title;
};
// The size is written out, so adding a row means raising the count as well. Leaving the count too
// high would add entries with null pointers, which the search would then compare.
constexpr std::array<Section, 10> sections{{{u"general", u"General"},
                                            {u"models", u"Models & Quality"},
                                            {u"hotkeys", u"Hotkeys"},
                                            {u"dictation", u"Dictation"},
                                            {u"transcription", u"Transcription"},
                                            {u"translation", u"Translation"},
                                            {u"listen", u"Listen & Ask"},
                                            {u"automation", u"Automation"},
                                            {u"support", u"Help & Feedback"},
                                            {u"about", u"About"}}};

QString number(qint64 value)
{
    return QString::number(value);
}

// Gives a whole percentage, or nothing when the progress is unknown, in which case the caller
// prints an ellipsis.
std::optional<QString> downloadProgress(const std::optional<double>& fraction)
{
    // Clamping does not remove a NaN, and converting one to an integer is undefined, so values
    // that are not finite are turned away first.
    if (!fraction || !std::isfinite(*fraction))
        return std::nullopt;
    // Clamped, then cut off and not rounded: 0.999 gives 99%, so 100% appears only at the very
    // end, and 1.2 also gives 100%.
    return number(qint64(std::clamp(*fraction, 0.0, 1.0) * 100.0)) + u"%"_qs;
}

// Reads live controllers, so it must be called on the main thread, as runJobStatus does. Services
// that are null or idle add no line.
QStringList batchAndTranslationLines(const AssistantToolServices& services)
{
    QStringList lines;
    if (ChannelBatchController* batch = services.channelBatch; batch && batch->isRunning())
        lines.append(u"Batch “"_qs + batch->channelName() + u"”: "_qs + number(batch->processedCount()) + u"/"_qs
                     + number(batch->totalCount()) + u" done, now: "_qs + batch->currentTitle());
    if (TranslationJobControl* translation = services.translation) {
        // One copy of the state serves both branches below, so the running flag, the remaining
        // time and the summary belong to the same reading.
        const TranslationJobControl::State state = translation->state();
        if (state.isRunning)
            lines.append(u"Translation: "_qs + number(translation->completedUnits()) + u"/"_qs
                         + number(translation->totalUnits()) + u" units, "_qs + translation->currentItem() + u' '
                         + state.etaText);
        else if (!state.lastSummary.isEmpty())
            lines.append(u"Last translation: "_qs + state.lastSummary);
    }
    return lines;
}

// Has the same main-thread rule as batchAndTranslationLines; its lines come after that function's
// in the reply.
QStringList liveLines(const AssistantToolServices& services)
{
    QStringList lines;
    if (TranscriptionControl* transcription = services.transcription) {
        const TranscriptionControl::ToolState state = transcription->toolState();
        if (state.isBusy)
            lines.append(u"Transcription: "_qs + state.progressNote);
    }
    if (ListeningControl* listening = services.listening; listening && listening->isListening())
        lines.append(u"Listen Mode: running, "_qs
                     + number(AssistantToolRunSupport::characterCount(listening->transcriptText()))
                     + u" chars captured"_qs);
    if (ModelDownloadCenter* downloads = services.modelDownloads) {
        // This setting decides whether a download is shown by its exact model name or only by its
        // category.
        const bool exactNames = SettingsKeys::showModelNames.read(AssistantToolRunSupport::defaultsOf(services));
        for (const ModelDownloadCenter::Item& item : downloads->items())
            lines.append(u"Downloading "_qs + (exactNames ? item.displayName : item.category()) + u": "_qs
                         + downloadProgress(item.fraction).value_or(u"…"_qs));
    }
    return lines;
}

// The label brings its own colon and space; the key and modifiers are the raw numbers kept in the
// settings.
QString chordLine(const QString& label, qint64 key, qint64 modifiers)
{
    return label + chordDisplayName(key, modifiers);
}

} // namespace

QStringList translateMapEntries(const QMap<QString, QString>& map)
{
    QStringList entries;
    for (auto it = map.begin(); it != map.end(); ++it)
        entries.append(it.key() + u" → "_qs + it.value());
    return entries;
}

QString runRecordControl(const AssistantToolCall& call, const AssistantToolServices& services, std::stop_token)
{
    DictationControl* dictation = services.dictation;
    if (!dictation || !dictation->isPartOfBuild())
        throw AssistantToolError(u"Recording is not available right now."_qs);
    // A missing action equals none of the words below, so it ends at the same error as an unknown
    // one.
    const std::optional<QString> action = readToolArgument(call.args, u"action"_qs);
    using State = DictationControl::State;
    if (action == u"start"_qs) {
        return onMain([&] {
            // One call both starts and stops a recording, so it is made only from idle. Without
            // this check, a start during a recording would end it.
            if (dictation->state() == State::idle)
                dictation->toggleFromUI();
            // The state is read again because toggling does not guarantee a recording: permission
            // may be missing. If a recording was already running, the check above skips the toggle
            // and the reply is the same as for a fresh start.
            switch (dictation->state()) {
            case State::listening:
                return u"Recording from the microphone. Say record_control stop to finish."_qs;
            case State::permissionNeeded:
                throw AssistantToolError(dictation->permissionMessage());
            case State::idle:
            case State::transcribing:
                break;
            }
            return u"Recording did not start."_qs;
        });
    }
    if (action == u"stop"_qs) {
        return onMain([&] {
            // The mirror of the check in start: toggling while idle would begin a recording
            // instead of ending one. Check and toggle share one visit to the main thread, so they
            // act on the same state.
            if (dictation->state() != State::listening)
                return u"No recording is running."_qs;
            dictation->toggleFromUI();
            return u"Recording stopped — transcribing and saving to Library."_qs;
        });
    }
    if (action == u"cancel"_qs) {
        onMain([&] { dictation->cancelRecording(); });
        return u"Recording discarded."_qs;
    }
    throw AssistantToolError(u"action must be start, stop or cancel"_qs);
}

// Starts the download on the main thread, waits for its end on the worker, then asks the
// controller what came of it. The outcome tells how the call ended, while the message and the file
// path come from the controller.
QString runDownloadVideo(const AssistantToolCall& call, const AssistantToolServices& services, std::stop_token token)
{
    const std::optional<QUrl> link = AssistantToolRunSupport::httpLink(readToolArgument(call.args, u"url"_qs));
    if (!link)
        throw AssistantToolError(u"url must be an http(s) link"_qs);
    VideoDownloadController* downloads = services.videoDownloads;
    if (!downloads)
        throw AssistantToolError(u"Video downloads are not available right now."_qs);
    // Only the beginning of the word counts: "Audio only" is lowered and selects audio, while any
    // other text, as well as a missing format, selects video.
    const QString format = readToolArgument(call.args, u"format"_qs).value_or(u"video"_qs).toLower();
    MediaDownloader::VideoFormat choice;
    if (format.startsWith(u"audio"_qs))
        choice = {0, u"M4A"_qs, MediaDownloader::VideoFormat::Kind::audioM4A, std::nullopt};
    else
        choice = {-1, u"Best available"_qs, MediaDownloader::VideoFormat::Kind::video, std::nullopt};
    // Bridges the two threads: the callback resumes it with the outcome, and the worker waits on
    // it below.
    OneShot<VideoDownloadOutcome> ended;
    // The callback takes its own copy of ended, because it may run after a cancelled wait has
    // already left this function. The link and choice are taken by reference, which suffices for
    // the call to download itself.
    onMain([&] { downloads->download(*link, choice, [ended](VideoDownloadOutcome outcome) mutable {
                     ended.resume(outcome);
                 }); });
    VideoDownloadOutcome outcome;
    try {
        // The wait is kept outside onMain so that the main thread stays free to drive the download
        // and deliver its callback.
        outcome = ended.wait(token);
    } catch (const CancellationError&) {
        // Ending the wait does not end the download, so it is cancelled explicitly. The exception
        // is then passed on, so the caller sees a cancelled run and not a failed one.
        onMain([downloads] { downloads->cancel(); });
        throw;
    }
    // Another download's status line is not this call's answer.
    if (outcome == VideoDownloadOutcome::busy)
        throw AssistantToolError(u"Another download is running — wait for it or cancel it first."_qs);
    // Groups three values that are read in a single visit to the main thread, so the error flag,
    // note and path describe the same moment.
    struct Reading {
        bool isError;
        QString note;
        QString saved;
    };
    const Reading now =
        onMain([downloads] { return Reading{downloads->isError(), downloads->statusNote(), downloads->lastSavedFile()}; });
    // Checked before the path, since the controller may still hold a file saved by an earlier
    // download.
    if (now.isError)
        throw AssistantToolError(now.note);
    // Both conditions are needed: a finished outcome without a path falls through to the error
    // below, so the reply never names an empty file.
    if (outcome == VideoDownloadOutcome::done && !now.saved.isEmpty())
        return u"Saved to "_qs + now.saved;
    throw AssistantToolError(u"the download did not finish"_qs);
}

QString runJobStatus(const AssistantToolCall&, const AssistantToolServices& services, std::stop_token)
{
    // Both groups of lines are built in one visit to the main thread, so the report is a picture
    // of a single moment.
    const QStringList lines = onMain([&] { return batchAndTranslationLines(services) + liveLines(services); });
    return lines.isEmpty() ? u"Idle — nothing is running."_qs : lines.join(u'\n');
}

// Picks the controller by kind. A null service is passed over, and the reply for a kind is fixed,
// so it is the same whether or not something was running; job_status is the tool that reports the
// actual state.
QString runCancelJob(const AssistantToolCall& call, const AssistantToolServices& services, std::stop_token)
{
    const std::optional<QString> kind = readToolArgument(call.args, u"kind"_qs);
    if (kind == u"batch"_qs) {
        if (ChannelBatchController* batch = services.channelBatch)
            onMain([batch] { batch->stop(); });
        return u"Batch cancelled."_qs;
    }
    if (kind == u"translation"_qs) {
        if (TranslationJobControl* translation = services.translation)
            onMain([translation] {
                // Tested inside the same main-thread call as the stop, so the translation cannot
                // finish between the two, and an idle controller is left alone.
                if (translation->state().isRunning)
                    translation->stop();
            });
        return u"Translation stopped (run again to resume)."_qs;
    }
    if (kind == u"transcription"_qs) {
        if (TranscriptionControl* transcription = services.transcription) {
            // The link helper first, so a download does not go on unseen.
            transcription->cancelRemoteTranscription();
            transcription->cancel();
        }
        return u"Transcription cancelled."_qs;
    }
    if (kind == u"listen"_qs) {
        if (ListeningControl* listening = services.listening)
            onMain([listening] { listening->stop(); });
        return u"Listen Mode stopped."_qs;
    }
    if (kind == u"captions"_qs) {
        if (LiveCaptionsControl* captions = services.liveCaptions)
            onMain([captions] { captions->stopCaptions(); });
        return u"Live captions off."_qs;
    }
    if (kind == u"recording"_qs) {
        if (DictationControl* dictation = services.dictation)
            onMain([dictation] { dictation->cancelRecording(); });
        return u"Recording discarded."_qs;
    }
    // Reached by an unknown kind and also by a missing one, because an empty optional matches none
    // of the comparisons above.
    throw AssistantToolError(u"kind must be batch, translation, transcription, listen, captions or recording"_qs);
}

QString runHotkeysStatus(const AssistantToolCall&, const AssistantToolServices& services, std::stop_token)
{
    const UserDefaults& defaults = AssistantToolRunSupport::defaultsOf(services);
    DictationControl* dictation = services.dictation;
    // Without a dictation service the main thread is not visited at all, and the key is reported
    // as not active.
    const bool working = dictation && onMain([&] { return dictation->globalDictationReady(); });
    QStringList lines;
    lines.append(u"Dictation: hold "_qs + dictationKeyName(SettingsKeys::hotkeyModifierRaw.read(defaults)) + u" ("_qs
                 + (working ? u"working"_qs : u"not active — the global key could not be registered"_qs) + u")"_qs);
    // The chord is listed even with the assistant off, with a remark that it is not bound, so the
    // user can see what it would be.
    lines.append(chordLine(u"Ask: "_qs, SettingsKeys::askHotkeyKey.read(defaults),
                           SettingsKeys::askHotkeyMods.read(defaults))
                 + (SettingsKeys::assistantEnabled.read(defaults) ? QString() : u" (assistant off — not bound)"_qs));
    lines.append(chordLine(u"Listen: "_qs, SettingsKeys::listenHotkeyKey.read(defaults),
                           SettingsKeys::listenHotkeyMods.read(defaults)));
    lines.append(chordLine(u"Live captions: "_qs, SettingsKeys::captionsHotkeyKey.read(defaults),
                           SettingsKeys::captionsHotkeyMods.read(defaults)));
    // The stored JSON is parsed into a map from letter to language code, and each entry becomes
    // one short text.
    QStringList letters =
        translateMapEntries(parseTranslateHotkeyMap(SettingsKeys::translateHotkeyMapJSON.read(defaults)));
    // With no letters set up, the line is left out instead of being printed empty.
    if (!letters.isEmpty()) {
        letters.sort();
        lines.append(u"Translate while dictating: "_qs + letters.join(u", "_qs));
    }
    lines.append(u"Change them in Settings → Hotkeys (open_settings hotkeys)."_qs);
    return lines.join(u'\n');
}

QString runOpenSettings(const AssistantToolCall& call, const AssistantToolServices&, std::stop_token)
{
    // A missing section becomes an empty string, which matches no row and so ends in the error
    // below.
    const QString requested = readToolArgument(call.args, u"section"_qs).value_or(QString()).toLower();
    // For example, "Hotkeys" is lowered to "hotkeys", finds its row, and the reply reads "Opened
    // Settings → Hotkeys."
    const auto section = std::find_if(sections.begin(), sections.end(),
                                      [&](const Section& candidate) { return requested == candidate.raw; });
    if (section == sections.end())
        throw AssistantToolError(u"section must be one of general, models, hotkeys, dictation, transcription, "
                                 u"translation, listen, automation, about"_qs);
    const QString raw = QString::fromUtf16(section->raw);
    onMain([&] { requestSettingsSection(raw); });
    return u"Opened Settings → "_qs + QString::fromUtf16(section->title) + u"."_qs;
}

QString runWebSearch(const AssistantToolCall& call, const AssistantToolServices& services, std::stop_token token)
{
    // Comes before anything else, so no query is sent while the setting is off. It is read on each
    // call, so a change applies to the next search.
    if (!SettingsKeys::allowWebSearch.read(AssistantToolRunSupport::defaultsOf(services)))
        throw AssistantToolError(u"Web search is off — allow it in Settings → Listen & Ask if you want fresh data "
                                 u"from the internet."_qs);
    const std::optional<QString> query = readToolArgument(call.args, u"query"_qs);
    if (!query)
        throw AssistantToolError(u"query is required"_qs);
    if (!services.webSearch)
        throw AssistantToolError(u"Web search is not available right now."_qs);
    // The limit arrives as text. The fallback is 6, which the description of web_search also tells
    // the model, so the two should change together.
    const int limit = AssistantToolRunSupport::integerArgument(readToolArgument(call.args, u"limit"_qs),
                                                               defaultSearchLimit);
    // Blocks the worker until the search returns. The token is handed on so that the service can
    // notice a stop request.
    const WebSearchService::Outcome outcome = services.webSearch->search(*query, limit, token);
    // The service's note serves both cases: it explains an empty result here, and it heads the
    // list when there are results.
    if (outcome.results.isEmpty())
        return u"No results ("_qs + outcome.note + u")."_qs;
    QStringList lines{outcome.note};
    // Each result takes one line: a bullet, the title, a dash, the snippet, and the address in
    // brackets, so the model can cite its source.
    for (const WebSearchService::SearchResult& found : outcome.results)
        lines.append(u"• "_qs + found.title + u" — "_qs + found.snippet + u" ("_qs + found.url + u")"_qs);
    return lines.join(u'\n');
}

std::map<QString, AssistantTool::Run> runs()
{
    // The keys must match the names in the tool table letter for letter. A name missing here, and
    // from the other groups, makes the table use the run that only throws.
    return {{u"record_control"_qs, runRecordControl}, {u"download_video"_qs, runDownloadVideo},
            {u"job_status"_qs, runJobStatus},         {u"cancel_job"_qs, runCancelJob},
            {u"hotkeys_status"_qs, runHotkeysStatus}, {u"open_settings"_qs, runOpenSettings},
            {u"web_search"_qs, runWebSearch}};
}

} // namespace qm::ControlTools
