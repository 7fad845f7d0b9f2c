// SPDX-License-Identifier: GPL-3.0-or-later
// The Library tools read the store's items on the main thread, where they
// live, and do the searching, formatting and writing on the run's own worker.
#include "assistant/tools/LibraryTools.h"

#include "assistant/tools/AssistantToolError.h"
#include "assistant/tools/AssistantToolProtocol.h"
#include "assistant/tools/AssistantToolRunSupport.h"
#include "assistant/tools/computer/ComputerToolPaths.h"
#include "base/AtomicFile.h"
#include "base/JsonFields.h"
#include "core/AppFolders.h"
#include "core/SanitizedFileName.h"
#include "core/roles/TranslationJobControl.h"
#include "library/HistoryStore.h"
#include "library/LibrarySearchInput.h"
#include "library/SemanticSearch.h"
#include "llm/MeetingAssistant.h"
#include "translation/jobs/TargetLanguageCode.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <cmath>
#include <limits>
#include <set>

namespace qm::LibraryTools {
namespace {

using AssistantToolProtocol::readToolArgument;
using AssistantToolRunSupport::onMain;

// Implements the tools that search, read, export and summarise Library items, and the one that
// starts a translation. Each run reads its arguments first and throws AssistantToolError with a
// text for the model when one is missing. The store, the meeting brief and the translation job are
// reached through onMain, and values come back from it so that the worker can go on without
// touching them. Tools that take an id find their item through itemWithPrefix, while search works
// on copies of the whole list.
constexpr int defaultSearchLimit = 8;
constexpr int defaultReadCharacters = 12000;
constexpr int snippetRadius = 120;
constexpr int exportNameCharacters = 80;
// Together with briefPoll this sets how long a brief is awaited: 600 pauses of 500 ms, about five
// minutes.
constexpr int briefPolls = 600;
constexpr std::chrono::milliseconds briefPoll{500};

// Only the pointer is checked here, which any thread may do; the items behind the reference are to
// be read inside onMain.
HistoryStore& storeOf(const AssistantToolServices& services)
{
    if (!services.historyStore)
        throw AssistantToolError(u"The Library is not available right now."_qs);
    return *services.historyStore;
}

// The id as the Library prints it: upper-case, without braces.
QString idText(const QUuid& id)
{
    return json::uuidText(id);
}

// The one item whose id begins with `prefix` (lower-cased), with its text and
// segments. A prefix that several items share is refused: taking the first
// would read, export or summarise a transcript the model did not mean.
std::optional<HistoryItem> itemWithPrefix(HistoryStore& store, const QString& prefix)
{
    return onMain([&]() -> std::optional<HistoryItem> {
        // Points into the store's own list, so it must not outlive this visit to the main thread;
        // the item is returned by value.
        const HistoryItem* found = nullptr;
        for (const HistoryItem& item : store.items()) {
            // Only the id is lower-cased here. Callers lower the prefix themselves, or the
            // upper-case ids that search prints would not match.
            if (!idText(item.id).toLower().startsWith(prefix))
                continue;
            if (found)
                throw AssistantToolError(u"Several Library items start with "_qs + prefix
                                         + u"; give more characters."_qs);
            found = &item;
        }
        // No match is returned rather than thrown, because each caller words that error in its own
        // way.
        if (!found)
            return std::nullopt;
        return store.withBody(*found);
    });
}

// The moment is converted to local time before the date is taken: near midnight the stored time
// zone could give the neighbouring day.
QString shortDate(const QDateTime& moment)
{
    return QLocale().toString(moment.toLocalTime().date(), QLocale::ShortFormat);
}

// Cues are numbered from 1. Each ends with a newline and the join adds another, which gives the
// blank line that separates SubRip cues. Trimming the text keeps a newline at its edge from ending
// a cue early.
QString srtCues(const std::vector<HistorySegment>& segments)
{
    QStringList cues;
    int number = 0;
    for (const HistorySegment& segment : segments)
        cues.append(QString::number(++number) + u'\n' + srtTime(segment.start) + u" --> "_qs + srtTime(segment.end)
                    + u'\n' + segment.text.trimmed() + u'\n');
    return cues.join(u'\n');
}

// A copy of what a result line needs from an item, so that the worker can match and format after
// the main thread has moved on.
struct SearchEntry {
    QUuid id;
    QString title;
    QDateTime createdAt;
    // None is printed as "?".
    std::optional<QString> language;
    QString text;
};

} // namespace

QString srtTime(float seconds)
{
    const float milliseconds = seconds * 1000.0f;
    std::int64_t whole = 0;
    // Range is checked before rounding because llround has no defined result for a value that does
    // not fit. The limit itself rounds up to 2^63 as a float, one more than the largest integer,
    // hence the strict comparison.
    if (std::isfinite(milliseconds) && milliseconds > 0.0f
        && milliseconds < float(std::numeric_limits<std::int64_t>::max()))
        whole = std::llround(double(milliseconds)); // the nearest, so 11.61 s reads 11,610
    // For 3725.5 s, `whole` is 3725500: 1 hour, 62 % 60 = 2 minutes, 3725 % 60 = 5 seconds and 500
    // ms, written "01:02:05,500". Hours are not wrapped, so beyond 99 the field grows wider.
    return QString::asprintf("%02lld:%02lld:%02lld,%03lld", (long long)(whole / 3600000),
                             (long long)(whole / 60000 % 60), (long long)(whole / 1000 % 60),
                             (long long)(whole % 1000));
}

// Joins two searches: the ranked matches of the search service come first, then the items whose
// title or text contains the query literally. The store is read twice, once to feed the ranking
// and once afterwards for the items to list, and the two readings are joined by item id.
QString runSearchLibrary(const AssistantToolCall& call, const AssistantToolServices& services, std::stop_token token)
{
    const std::optional<QString> query = readToolArgument(call.args, u"query"_qs);
    if (!query)
        throw AssistantToolError(u"query is required"_qs);
    const int limit = AssistantToolRunSupport::integerArgument(readToolArgument(call.args, u"limit"_qs),
                                                               defaultSearchLimit);
    HistoryStore& store = storeOf(services);
    const std::vector<LibrarySearchInput> inputs = onMain([&store] {
        std::vector<LibrarySearchInput> all;
        all.reserve(store.items().size());
        for (const HistoryItem& item : store.items())
            all.push_back(LibrarySearchInput::of(item, store.directory()));
        return all;
    });
    // Stays empty without a search service; the literal search below then does all the work.
    std::optional<std::vector<RankedMatch>> ranked;
    if (services.search)
        ranked = services.search->rankedMatches(*query, inputs, token);
    // Checked right after the ranking, so that a stopped run ends as cancelled and does not go on
    // to list whatever the ranking returned.
    if (token.stop_requested())
        throw CancellationError();

    // The Library may have changed meanwhile: the items are read again. A
    // text left out of memory is read here, on the tool's worker, from the
    // record file the main thread named.
    std::vector<std::pair<SearchEntry, LibrarySearchInput>> listedItems = onMain([&store] {
        std::vector<std::pair<SearchEntry, LibrarySearchInput>> all;
        all.reserve(store.items().size());
        for (const HistoryItem& item : store.items())
            all.emplace_back(SearchEntry{item.id, item.sourceName, item.createdAt, item.language, item.text},
                             item.hasBody() ? LibrarySearchInput{} : LibrarySearchInput::of(item, store.directory()));
        return all;
    });
    std::vector<SearchEntry> entries;
    entries.reserve(listedItems.size());
    for (auto& [entry, input] : listedItems) {
        // Reading a text can touch the disk, so a stop is noticed between items and not only after
        // the whole Library.
        if (token.stop_requested())
            throw CancellationError();
        if (!input.recordDirectory.isEmpty())
            entry.text = input.wholeText();
        entries.push_back(std::move(entry));
    }
    const QString lowered = query->toLower();
    // Holds pointers into `entries`, which must not grow or be reordered from here on.
    std::vector<std::pair<const SearchEntry*, std::optional<QString>>> listed;
    std::set<QUuid> seen;
    if (ranked) {
        for (const RankedMatch& match : *ranked) {
            const auto entry = std::find_if(entries.begin(), entries.end(),
                                            [&](const SearchEntry& candidate) { return candidate.id == match.itemID; });
            // A match whose item has left the Library since the ranking is skipped, and of several
            // matches for one item the first, in ranked order, is kept. An empty snippet becomes
            // none, so that an excerpt is cut from the text later.
            if (entry != entries.end() && seen.insert(entry->id).second)
                listed.emplace_back(&*entry, match.snippet.isEmpty() ? std::nullopt : std::optional(match.snippet));
        }
    }
    for (const SearchEntry& entry : entries) {
        // Both sides are lower-cased, so case does not matter. Items already listed by the ranking
        // are passed over, and the rest follow in the store's order.
        if (seen.count(entry.id)
            || !(entry.title.toLower().contains(lowered) || entry.text.toLower().contains(lowered)))
            continue;
        seen.insert(entry.id);
        listed.emplace_back(&entry, std::nullopt);
    }
    // The cut comes after the merge, so literal matches give way first: with a limit of 8, 5
    // ranked and 6 literal matches leave all 5 and the first 3. A negative limit is raised to 0,
    // since resize takes an unsigned size.
    if (limit < int(listed.size()))
        listed.resize(std::max(limit, 0));
    if (listed.empty())
        return u"No Library items match “"_qs + *query + u"”."_qs;
    QStringList lines;
    for (const auto& [entry, snippet] : listed) {
        const QString excerpt = snippet ? *snippet
                                        : AssistantToolProtocol::toolTextSnippet(entry->text, lowered, snippetRadius);
        // Eight characters of the id are enough for the other tools to look the item up; should
        // two items share them, itemWithPrefix asks for more.
        lines.append(u"• ["_qs + idText(entry->id).left(8) + u"] "_qs + entry->title + u" · "_qs
                     + shortDate(entry->createdAt) + u" · "_qs + entry->language.value_or(u"?"_qs) + u"\n    …"_qs
                     + excerpt + u"…"_qs);
    }
    return lines.join(u'\n');
}

// The lookup brings the item with its full text, and only the reply is shortened: `max_chars` sets
// how much of the beginning is returned, 12000 characters by default.
QString runReadTranscript(const AssistantToolCall& call, const AssistantToolServices& services, std::stop_token)
{
    const std::optional<QString> id = readToolArgument(call.args, u"id"_qs);
    if (!id)
        throw AssistantToolError(u"id is required"_qs);
    const QString prefix = id->toLower();
    const std::optional<HistoryItem> item = itemWithPrefix(storeOf(services), prefix);
    if (!item)
        throw AssistantToolError(u"No Library item with id starting "_qs + prefix);
    const int cap = AssistantToolRunSupport::integerArgument(readToolArgument(call.args, u"max_chars"_qs),
                                                             defaultReadCharacters);
    return item->sourceName + u":\n"_qs + AssistantToolRunSupport::leadingCharacters(item->text, cap);
}

// Builds the whole content before writing, so a transcript without timings or an unknown format
// throws without leaving a file behind.
QString runExportTranscript(const AssistantToolCall& call, const AssistantToolServices& services, std::stop_token)
{
    const std::optional<QString> id = readToolArgument(call.args, u"id"_qs);
    const std::optional<QString> requested = readToolArgument(call.args, u"format"_qs);
    if (!id || !requested)
        throw AssistantToolError(u"id and format are required"_qs);
    // Lower-cased once because it serves both as the choice of format and as the file extension:
    // "SRT" writes a ".srt" file.
    const QString format = requested->toLower();
    const QString prefix = id->toLower();
    const std::optional<HistoryItem> item = itemWithPrefix(storeOf(services), prefix);
    if (!item)
        throw AssistantToolError(u"No Library item with id "_qs + prefix);
    const QString folder = appDocumentsFolder(u"History"_qs);
    QDir().mkpath(folder);
    QString base = sanitizedFileName(item->sourceName, exportNameCharacters);
    // A taken name gets the start of the item's id, as in "Standup (1A2B3C4D).srt", which keeps
    // two items with the same source name apart.
    if (QFileInfo::exists(QDir(folder).filePath(base + u'.' + format)))
        base += u" ("_qs + idText(item->id).left(8) + u")"_qs;

    QString content;
    if (format == u"srt"_qs) {
        // Cues need start and end times, which only segments carry; the other formats use the
        // plain text.
        if (item->segments.empty())
            throw AssistantToolError(u"This transcript has no timings — export txt or md instead."_qs);
        content = srtCues(item->segments);
    } else if (format == u"md"_qs) {
        content = u"# "_qs + item->sourceName + u"\n\n"_qs + item->text;
    } else if (format == u"txt"_qs) {
        content = item->text;
    } else {
        throw AssistantToolError(u"format must be srt, txt or md"_qs);
    }
    const QString name = base + u'.' + format;
    writeUserFileAtomically(QDir(folder).filePath(name), content.toUtf8());
    return u"Saved "_qs + name + u" to "_qs + folder;
}

// Starts a brief on the main thread, then polls from the worker until it finishes, fails, is
// replaced or runs out of time. The assistant object is shared with the rest of the application,
// so the run recognises its own request by the count taken at the start.
QString runMeetingBrief(const AssistantToolCall& call, const AssistantToolServices& services, std::stop_token token)
{
    const std::optional<QString> id = readToolArgument(call.args, u"id"_qs);
    const QString missing = u"No Library item with that id"_qs;
    if (!id)
        throw AssistantToolError(missing);
    const std::optional<HistoryItem> item = itemWithPrefix(storeOf(services), id->toLower());
    if (!item)
        throw AssistantToolError(missing);
    MeetingAssistant* brief = services.meetingBrief;
    if (!brief)
        throw AssistantToolError(u"Meeting briefs are not available right now."_qs);
    // Starting and counting happen in one visit to the main thread; in two, another request could
    // come between them and its number would be taken for ours.
    const quint64 ours = onMain([&] {
        brief->summarize(item->text, item->sourceName);
        return brief->requestCount();
    });
    // State, count and texts are read together, so that the result belongs to the state and the
    // request it is judged by.
    struct Reading {
        MeetingAssistant::State state;
        quint64 request;
        QString result;
        QString failure;
    };
    for (int poll = 0; poll < briefPolls; ++poll) {
        // The pause comes before each reading and takes the token, so a stop need not wait for the
        // brief to end.
        AssistantToolRunSupport::pause(services, briefPoll, token);
        const Reading now = onMain([brief] {
            return Reading{brief->state(), brief->requestCount(), brief->result(), brief->failureMessage()};
        });
        // A brief asked for since (from the Library, for another item) is not ours.
        if (now.request != ours)
            throw AssistantToolError(u"The meeting brief was replaced by another one."_qs);
        switch (now.state) {
        case MeetingAssistant::State::done:
            return now.result;
        case MeetingAssistant::State::failed:
            throw AssistantToolError(now.failure);
        case MeetingAssistant::State::idle:
            // Ours was working from the start: back to idle means it was stopped.
            throw AssistantToolError(u"The meeting brief was cancelled."_qs);
        case MeetingAssistant::State::working:
            break;
        }
    }
    throw AssistantToolError(u"The meeting brief took too long."_qs);
}

// Only starts the job and returns; the translation goes on after the run has ended. The path and
// the output folder are judged before the job control is touched, so a refused file starts
// nothing.
QString runTranslateDocument(const AssistantToolCall& call, const AssistantToolServices& services, std::stop_token)
{
    const std::optional<QString> argument = readToolArgument(call.args, u"path"_qs);
    const std::optional<QString> target = readToolArgument(call.args, u"target"_qs);
    if (!argument || !target)
        throw AssistantToolError(u"path and target are required"_qs);
    // The target names the output folder "translate/<target>/" beside the source.
    if (!isTargetLanguageCode(*target))
        throw AssistantToolError(u"target must be a language code such as en, es or ru"_qs);
    // The model names the file: it is judged by the file tools' policies, so
    // a hidden file is never read and no output lands below a hidden folder.
    const QString path = resolveToolPath(*argument);
    if (!QFileInfo::exists(path))
        throw AssistantToolError(u"File not found: "_qs + path);
    checkToolPathReadable(path);
    // The output folder is checked as well as the source: a file in "Talks" with the target "es"
    // needs "Talks/translate/es" to be allowed.
    checkToolPathAllowed(QFileInfo(path).path() + u"/translate/"_qs + *target);
    TranslationJobControl* translation = services.translation;
    if (!translation)
        throw AssistantToolError(u"Translation is not available right now."_qs);
    const std::optional<QString> source = readToolArgument(call.args, u"source"_qs);
    // The test for a running job and the start share one visit to the main thread, so no other job
    // can begin between them.
    onMain([&] {
        if (translation->state().isRunning)
            throw AssistantToolError(u"A translation job is already running — wait for it or cancel first."_qs);
        TranslationJobControl::Job job;
        job.files = {QUrl::fromLocalFile(path)};
        // May be none, when the call names no source language.
        job.sourceLanguage = source;
        job.targetLanguages = {*target};
        job.thinking = false;
        job.style = u"natural"_qs;
        translation->start(job, false);
        // The jobs refuse a start without a word (while results are being
        // deleted, for one): only a job that runs is reported as started.
        if (!translation->state().isRunning)
            throw AssistantToolError(u"The translation could not start — try again in a moment."_qs);
    });
    return u"Started translating "_qs + QFileInfo(path).fileName() + u" → "_qs + *target
           + u". Runs in background; call job_status to follow. Output lands next to the source under "
             u"translate/<lang>/."_qs;
}

// Functions that ignore the stop token still take it, because the map holds a single function
// type.
std::map<QString, AssistantTool::Run> runs()
{
    return {{u"translate_document"_qs, runTranslateDocument},
            {u"search_library"_qs, runSearchLibrary},
            {u"read_transcript"_qs, runReadTranscript},
            {u"export_transcript"_qs, runExportTranscript},
            {u"meeting_brief"_qs, runMeetingBrief}};
}

} // namespace qm::LibraryTools
