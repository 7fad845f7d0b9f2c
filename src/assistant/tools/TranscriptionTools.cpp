// SPDX-License-Identifier: GPL-3.0-or-later
// The transcription tools drive the one transcription service from the
// agent's worker: its file and link entries block there, and its published
// state is read as it is now. The channel tools reach the batch and the
// subscriptions on the main thread.
#include "assistant/tools/TranscriptionTools.h"

#include "assistant/tools/AssistantToolError.h"
#include "assistant/tools/AssistantToolProtocol.h"
#include "assistant/tools/AssistantToolRunSupport.h"
#include "core/FeedbackContext.h"
#include "core/FeedbackErrorCode.h"
#include "core/roles/ChannelSubscriptionsControl.h"
#include "core/roles/ProductHealthControl.h"
#include "core/roles/TranscriptionControl.h"
#include "base/MainThread.h"
#include "services/media/MediaExtensions.h"
#include "services/sources/ChannelBatchController.h"

#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <chrono>

namespace qm::TranscriptionTools {
namespace {

using AssistantToolProtocol::readToolArgument;
using AssistantToolRunSupport::onMain;

// Each tool call is turned into work for the transcription service, the channel batch or the
// subscription store, and the outcome becomes a sentence for the model or a thrown
// AssistantToolError. Arguments are read and checked first, so a bad call fails before anything
// starts. The file and folder tools share transcribeOne, which runs one file and reports how it
// ended; transcripts and failure notes are then read back from the service's toolState. Long loops
// look at the stop token between steps and leave with CancellationError when it is set.
constexpr int previewCharacters = 600;
// Caps the names in a summary: seven failed files give five names followed by an ellipsis.
constexpr int listedFailures = 5;
// The wait between two looks at a running subscription check; one that ends after 600 ms is
// noticed at about 750 ms.
constexpr std::chrono::milliseconds checkPoll{250};

// Turns an absent service into an error the model can read. The file and link runs call it before
// transcribeOne or progressFailure, since those use the pointer without testing it.
TranscriptionControl& transcriptionOf(const AssistantToolServices& services)
{
    if (!services.transcription)
        throw AssistantToolError(u"Transcription is not available right now."_qs);
    return *services.transcription;
}

// The tilde has to be expanded first, because QFileInfo takes "~" for an ordinary folder name. A
// relative path is resolved against the process's current folder, and links are not followed.
QString absolutePath(const QString& argument)
{
    return QFileInfo(AssistantToolRunSupport::expandTilde(argument)).absoluteFilePath();
}

QString fileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

// Judges by the last extension alone, in lower case, so "Talk.Final.MP3" is looked up as "mp3".
// The content is not opened, and the set has to hold lower-case extensions without a dot.
bool isMediaFile(const QString& path)
{
    return mediaFileExtensions().contains(QFileInfo(path).suffix().toLower());
}

// The outcome report of one file, which the run does not wait for.
void reportOutcome(const AssistantToolServices& services, bool succeeded, std::stop_token token)
{
    // Health reporting is optional, so without the control the transcription itself goes on
    // unchanged.
    ProductHealthControl* health = services.productHealth;
    if (!health)
        return;
    if (succeeded) {
        // The pointer is captured by value because the lambda may run after this function has
        // returned; the control therefore has to outlive the posted call.
        postToMainThread([health] { health->reportTaskSucceeded(FeedbackContext::transcription); });
        return;
    }
    // A file that ended because the agent was stopped is no engine failure. Otherwise the service
    // must have flagged the job as failed, so a run that returned false for another reason goes
    // unreported.
    if (token.stop_requested() || !services.transcription->toolState().lastJobFailed)
        return;
    postToMainThread(
        [health] { health->reportOperationFailure(FeedbackContext::transcription, FeedbackErrorCode::engineFailed); });
}

// Transcribes one file into the Library and reports its outcome.
bool transcribeOne(const AssistantToolServices& services, const QString& path, std::stop_token token)
{
    TranscriptionControl& transcription = *services.transcription;
    // Cleared before each file, or a flag left by an earlier job would make reportOutcome blame
    // the engine for this one.
    transcription.setLastJobFailed(false);
    const bool succeeded = transcription.transcribeMedia(path, token);
    reportOutcome(services, succeeded, token);
    return succeeded;
}

// The count covers the whole transcript while the preview is cut to previewCharacters, so a text
// of 2000 characters is announced as 2000 and shown by its first 600.
QString transcribedText(const QString& name, const QString& transcript)
{
    return u"Transcribed "_qs + name + u" ("_qs + QString::number(AssistantToolRunSupport::characterCount(transcript))
           + u" chars, saved to Library). Preview: "_qs
           + AssistantToolRunSupport::leadingCharacters(transcript, previewCharacters);
}

// The media files the pieces name: folders walked (hidden entries skipped),
// files kept when their extension is a media one; sorted by path, each once.
QStringList collectMediaFiles(const QString& argument)
{
    // One missing path fails the whole call before anything is transcribed, whereas an existing
    // file of another type is dropped without a word. The caller has to deal with an empty result.
    QStringList files;
    for (const QString& line : argument.split(u'\n', Qt::SkipEmptyParts)) {
        const QString piece = line.trimmed();
        if (piece.isEmpty())
            continue;
        const QString path = absolutePath(piece);
        const QFileInfo info(path);
        if (!info.exists())
            throw AssistantToolError(u"Not found: "_qs + path);
        if (!info.isDir()) {
            if (isMediaFile(path))
                files.append(path);
            continue;
        }
        // Without the Hidden and FollowSymlinks flags the walk stays out of hidden folders and
        // does not descend through links to folders, so a link cycle cannot trap it.
        QDirIterator walk(path, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            const QString entry = walk.next();
            if (walk.fileInfo().isFile() && isMediaFile(entry))
                files.append(entry);
        }
    }
    // std::unique drops only neighbouring duplicates, so the sort has to come first. Paths are
    // compared as text: one file reached under two different paths stays in twice.
    std::sort(files.begin(), files.end());
    // A file named twice (listed and inside a listed folder) is transcribed once.
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

// Prefers the service's own note on what went wrong; an empty or blank note gives way to the
// fallback.
QString progressFailure(const AssistantToolServices& services, const QString& fallback)
{
    const QString note = services.transcription->toolState().progressNote;
    return note.trimmed().isEmpty() ? fallback : note;
}

} // namespace

QString runTranscribeFile(const AssistantToolCall& call, const AssistantToolServices& services, std::stop_token token)
{
    const std::optional<QString> argument = readToolArgument(call.args, u"path"_qs);
    if (!argument)
        throw AssistantToolError(u"path is required"_qs);
    const QString path = absolutePath(*argument);
    if (!QFileInfo::exists(path))
        throw AssistantToolError(u"File not found: "_qs + path);
    // Called only for its check: transcribeOne and the lines after it use services.transcription
    // directly.
    transcriptionOf(services);
    if (!transcribeOne(services, path, token))
        throw AssistantToolError(progressFailure(services, u"The file could not be transcribed."_qs));
    return transcribedText(fileName(path), services.transcription->toolState().latestTranscript);
}

// One failed file does not end the run; its name is kept for the summary and the next file
// follows. Only a bad argument, a missing path, an empty selection, an absent service or a stop
// makes the call itself fail.
QString runTranscribeFiles(const AssistantToolCall& call, const AssistantToolServices& services,
                           std::stop_token token)
{
    const std::optional<QString> argument = readToolArgument(call.args, u"path"_qs);
    if (!argument)
        throw AssistantToolError(u"path is required"_qs);
    const QStringList files = collectMediaFiles(*argument);
    if (files.isEmpty())
        throw AssistantToolError(u"No audio/video files found."_qs);
    TranscriptionControl& transcription = transcriptionOf(services);
    if (token.stop_requested())
        throw CancellationError();
    const QString count = QString::number(files.size());
    int successes = 0;
    QStringList failures;
    for (qsizetype index = 0; index < files.size(); ++index) {
        const QString name = fileName(files[index]);
        // Counts from one for the reader: index 0 of 3 files gives "1/3: " and the name.
        const QString note = QString::number(index + 1) + u"/"_qs + count + u": "_qs + name;
        onMain([&] { transcription.setProgressNote(note); });
        if (transcribeOne(services, files[index], token))
            ++successes;
        else
            failures.append(name);
        // This test comes before the stop token's, so a cancel in the service, or the end of the
        // list, still yields the summary. A stop that arrives during the last file thus does not
        // discard the result.
        if (transcription.toolState().cancelRequested || index + 1 == files.size())
            break;
        if (token.stop_requested())
            throw CancellationError();
    }
    // The total is the number of files collected, not tried: a cancel after two successes out of
    // five reads "2 of 5".
    QString result = u"Transcribed "_qs + QString::number(successes) + u" of "_qs + count
                     + u" files (saved to Library)."_qs;
    if (!failures.isEmpty())
        result += u" Failed: "_qs + failures.mid(0, listedFailures).join(u", "_qs)
                  + (failures.size() > listedFailures ? u"…"_qs : QString());
    return result;
}

QString runTranscribeURL(const AssistantToolCall& call, const AssistantToolServices& services, std::stop_token token)
{
    const std::optional<QUrl> link = AssistantToolRunSupport::httpLink(readToolArgument(call.args, u"url"_qs));
    if (!link)
        throw AssistantToolError(u"url must be an http(s) link"_qs);
    TranscriptionControl& transcription = transcriptionOf(services);
    const bool succeeded = transcription.transcribeLink(link->toString(QUrl::FullyEncoded), token);
    // One snapshot serves all the branches below, so the transcript and its source name come from
    // the same reading of the state.
    const TranscriptionControl::ToolState state = transcription.toolState();
    if (succeeded && !state.latestTranscript.isEmpty())
        return transcribedText(state.lastSourceName, state.latestTranscript);
    // Success without any text is an error too, since there is nothing to preview; the service's
    // note becomes the message.
    if (succeeded)
        throw AssistantToolError(state.progressNote);
    throw AssistantToolError(progressFailure(services, u"The link could not be transcribed."_qs));
}

QString runBatchChannel(const AssistantToolCall& call, const AssistantToolServices& services, std::stop_token token)
{
    // Only web links: the listing helper must never see a file or an option.
    const std::optional<QUrl> link = AssistantToolRunSupport::httpLink(readToolArgument(call.args, u"url"_qs));
    if (!link)
        throw AssistantToolError(u"url must be an http(s) link"_qs);
    ChannelBatchController* batch = services.channelBatch;
    // runsBatches is asked last, and only once the controller is known to exist.
    if (!batch || !services.listChannel || !onMain([batch] { return batch->runsBatches(); }))
        throw AssistantToolError(u"Channel batches are not available right now."_qs);
    const QString busy = u"A batch is already running"_qs;
    // Asked before the listing, so a busy controller costs no fetch of the channel.
    if (onMain([batch] { return batch->isRunning(); }))
        throw AssistantToolError(busy);
    const MediaDownloader::ChannelMetadata listing = services.listChannel(*link, token);
    // A stop during the listing ends here, before a batch is started that would outlive the
    // agent's run.
    if (token.stop_requested())
        throw CancellationError();
    // The batch goes on in the background; the agent is free at once.
    const bool started = onMain([&] { return batch->start(listing, {}); });
    if (!started) {
        // Another batch may have begun while the channel was being listed, so the controller is
        // asked again to tell that case from an empty or refused listing.
        if (onMain([batch] { return batch->isRunning(); }))
            throw AssistantToolError(busy);
        throw AssistantToolError(listing.videos.isEmpty() ? u"The link lists no videos."_qs
                                                          : u"The batch could not start."_qs);
    }
    return u"Started batch “"_qs + listing.title + u"”: "_qs + QString::number(listing.videos.size())
           + u" videos queued. Progress is visible in Activity; call job_status to check."_qs;
}

QString runSubscribeChannel(const AssistantToolCall& call, const AssistantToolServices& services,
                            std::stop_token token)
{
    const std::optional<QString> action = readToolArgument(call.args, u"action"_qs);
    // A missing action differs from both words and is refused here, which makes the dereference
    // below valid.
    if (action != u"add"_qs && action != u"check"_qs)
        throw AssistantToolError(u"action must be add or check"_qs);
    ChannelSubscriptionsControl* store = services.subscriptions;
    if (!store)
        throw AssistantToolError(u"Channel subscriptions are not available right now."_qs);
    if (*action == u"add"_qs) {
        const std::optional<QString> text = readToolArgument(call.args, u"url"_qs);
        // Only web links are followed: a check hands the link to the listing helper.
        const std::optional<QUrl> link = AssistantToolRunSupport::httpLink(text);
        if (!link)
            throw AssistantToolError(u"url is required for add"_qs);
        const std::optional<QString> title = readToolArgument(call.args, u"title"_qs);
        // Without a title the subscription is stored under the link's host, or under the text as
        // typed when there is no host.
        const QString stored = title ? *title : !link->host().isEmpty() ? link->host() : *text;
        onMain([&] { store->addSubscription(stored, *link); });
        return u"Subscribed to "_qs + (title ? *title : *text)
               + u". New episodes are picked up from Settings → Automation."_qs;
    }
    // The loop walks this list, not the store, so changes to the store during the long checks do
    // not disturb it.
    const QList<ChannelSubscription> subscriptions = onMain([store] { return store->subscriptions(); });
    if (subscriptions.isEmpty())
        return u"No subscriptions yet."_qs;
    QStringList problems;
    for (const ChannelSubscription& subscription : subscriptions) {
        onMain([&] { store->check(subscription.id); });
        // The check lists the link and runs its batch to the end.
        while (onMain([store] { return store->isChecking(); }))
            AssistantToolRunSupport::pause(services, checkPoll, token);
        // Read once the check has ended and before the next one starts, so the error is paired
        // with the right title.
        const std::optional<QString> problem = onMain([store] { return store->lastError(); });
        if (problem)
            problems.append(subscription.title + u": "_qs + *problem);
        ChannelBatchController* batch = services.channelBatch;
        // A batch still running at this point ends the loop, and the remaining subscriptions are
        // not checked in this call.
        if (batch && onMain([batch] { return batch->isRunning(); }))
            break;
    }
    if (!problems.isEmpty())
        return u"Checked with problems: "_qs + problems.join(u"; "_qs);
    const qsizetype now = onMain([store] { return store->subscriptions().size(); });
    return u"Checked "_qs + QString::number(now)
           + u" subscriptions; new episodes (if any) were queued as a batch — see Activity."_qs;
}

// The keys are the names a call is matched by; job_status, which the reply of runBatchChannel
// mentions, is not among them.
std::map<QString, AssistantTool::Run> runs()
{
    return {{u"transcribe_file"_qs, runTranscribeFile},
            {u"transcribe_files"_qs, runTranscribeFiles},
            {u"transcribe_url"_qs, runTranscribeURL},
            {u"batch_channel"_qs, runBatchChannel},
            {u"subscribe_channel"_qs, runSubscribeChannel}};
}

} // namespace qm::TranscriptionTools
