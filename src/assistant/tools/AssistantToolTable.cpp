// SPDX-License-Identifier: GPL-3.0-or-later
// The tool table. Descriptions are what the model reads, verbatim, with this
// platform's nouns ("this computer", "the file manager"). A tool whose run is
// not part of this build fails with a message the model can pass on, so the
// loop's protocol, approvals and log work end to end.
#include "assistant/tools/AssistantToolTable.h"

#include "assistant/tools/AssistantToolError.h"
#include "assistant/tools/ControlTools.h"
#include "assistant/tools/LibraryTools.h"
#include "assistant/tools/SpeechTools.h"
#include "assistant/tools/TranscriptionTools.h"
#include "assistant/tools/computer/ComputerTools.h"

#include <QJsonArray>

#include <map>

namespace qm::AssistantToolTable {
namespace {

using Risk = AssistantToolRisk;

// Builds the fixed list of tools and the text that presents it to the model. Each row is a Spec;
// buildTable joins it by name to a run gathered from the four tool groups and turns its arguments
// into a JSON schema, then appends the finished entries of computerTools(). Everything starts at
// tools(), which builds the list on first use; toolNamed and buildToolCatalogPrompt read that same
// list, so lookup and catalogue agree. The name is the only link between a row and its run: if the
// two spellings differ, the tool is still listed but throws when it is run.
struct Spec {
    // Points at a string literal, which lives as long as the program, so a row can be moved or
    // copied without caring who owns the text.
    const char16_t* name;
    Risk risk;
    const char16_t* description;
    // Argument names paired with the text for the model. An argument that is not also named in
    // required is shown as optional.
    std::vector<Argument> arguments;
    // These names must be spelled exactly as in arguments. makeToolSchema writes out both lists
    // without comparing them, so a misspelt entry would demand an argument that has no
    // description.
    QStringList required;
};

// Gives a callable that throws instead of an empty function, so building the table succeeds and
// the failure comes only when the tool is called, as an error that carries the tool's name.
AssistantTool::Run notBuiltYet(const QString& name)
{
    // The name is captured by value because the closure is stored in the table and outlives the
    // reference passed in here.
    return [name](const AssistantToolCall&, const AssistantToolServices&, std::stop_token) -> QString {
        throw AssistantToolError(name + QStringLiteral(" is not available in this build yet."));
    };
}

// The runs this build has, by tool name.
std::map<QString, AssistantTool::Run> builtRuns()
{
    // merge moves over only the names not yet present. If two groups supplied the same name, the
    // group merged first would win and the later run would be dropped silently, so the order of
    // these calls matters for duplicates.
    std::map<QString, AssistantTool::Run> runs;
    runs.merge(TranscriptionTools::runs());
    runs.merge(LibraryTools::runs());
    runs.merge(SpeechTools::runs());
    runs.merge(ControlTools::runs());
    return runs;
}

AssistantTool::Run runOf(const QString& name)
{
    // Gathered once, at the first lookup, and kept, so the group maps are not rebuilt for each row
    // of the table.
    static const std::map<QString, AssistantTool::Run> built = builtRuns();
    const auto found = built.find(name);
    // The stored function is copied out, which leaves the map intact for later lookups. A name
    // without a run falls back to the throwing one.
    return found != built.end() ? found->second : notBuiltYet(name);
}

// The tools that transcribe, translate, search, read, export, speak and summarise.
std::vector<Spec> mediaTools()
{
    // Each row reads name, risk, description, arguments, required names. For example,
    // subscribe_channel describes action, url and title but requires only action, so the catalogue
    // marks title and url with a question mark. The order of the rows is the order the model sees.
    return {
        {u"transcribe_file", Risk::longCompute,
         u"Transcribe a local audio/video file on this computer. Saves the result to Library.",
         {{u"path"_qs, u"absolute file path"_qs}}, {u"path"_qs}},
        {u"transcribe_files", Risk::longCompute,
         u"Transcribe every audio/video file in a folder (recursively) or a list of files, one after another. Each "
         u"result is saved to Library. Long-running: report progress via job_status.",
         {{u"path"_qs, u"absolute folder path, or several absolute file paths separated by newlines"_qs}},
         {u"path"_qs}},
        {u"transcribe_url", Risk::networkRead,
         u"Download and transcribe a single video/podcast/audio URL (YouTube etc.). Saves to Library.",
         {{u"url"_qs, u"http(s) link to one video or episode"_qs}}, {u"url"_qs}},
        {u"batch_channel", Risk::networkRead,
         u"Enumerate a whole channel/playlist URL and start transcribing every video as a batch (runs in background; "
         u"use job_status to follow).",
         {{u"url"_qs, u"channel or playlist link"_qs}}, {u"url"_qs}},
        {u"subscribe_channel", Risk::networkRead,
         u"Subscribe to a channel/playlist so new episodes are picked up (Settings → Automation → Channel "
         u"subscriptions), or check all subscriptions for new episodes now.",
         {{u"action"_qs, u"add | check"_qs},
          {u"url"_qs, u"channel or playlist link (for add)"_qs},
          {u"title"_qs, u"display name (optional, for add)"_qs}},
         {u"action"_qs}},
        {u"translate_document", Risk::longCompute,
         u"Translate a local document/book/subtitle file (EPUB, DOCX, PDF, SRT, TXT…) into a target language with the "
         u"local LLM. Runs in background.",
         {{u"path"_qs, u"absolute file path"_qs},
          {u"target"_qs, u"target language code, e.g. en, es, ru"_qs},
          {u"source"_qs, u"source language code or omit for auto"_qs}},
         {u"path"_qs, u"target"_qs}},
        {u"search_library", Risk::localRead,
         u"Search past transcripts/translations in Library by words in the title or text. Returns matching items with "
         u"ids.",
         {{u"query"_qs, u"words to look for"_qs}, {u"limit"_qs, u"max results (default 8)"_qs}}, {u"query"_qs}},
        {u"read_transcript", Risk::localRead,
         u"Return the full text of a Library item by id prefix (from search_library) — for answering questions about "
         u"it.",
         {{u"id"_qs, u"id prefix from search_library"_qs}, {u"max_chars"_qs, u"cap on returned text (default 12000)"_qs}},
         {u"id"_qs}},
        {u"export_transcript", Risk::localWrite,
         u"Export a Library transcript to a file next to the other Quillmarsh exports: srt (subtitles with timings), "
         u"txt or md. Returns the saved path.",
         {{u"id"_qs, u"library item id prefix (from search_library)"_qs}, {u"format"_qs, u"srt | txt | md"_qs}},
         {u"id"_qs, u"format"_qs}},
        {u"read_aloud", Risk::localRead, u"Speak text aloud with the local voice engine.",
         {{u"text"_qs, u"what to say"_qs}, {u"language"_qs, u"language hint like en/ru/es (optional)"_qs}},
         {u"text"_qs}},
        {u"meeting_brief", Risk::longCompute,
         u"Produce a structured meeting brief (summary · decisions · action items) for a Library item by id prefix. "
         u"Long-running (local LLM).",
         {{u"id"_qs, u"id prefix from search_library"_qs}}, {u"id"_qs}},
    };
}

// The tools that start and stop capture, follow and cancel jobs, and reach
// the settings and the web.
std::vector<Spec> controlTools()
{
    // These rows follow the media rows in the catalogue. job_status and hotkeys_status leave both
    // lists empty, which the catalogue prints as "(none)".
    return {
        {u"listen_control", Risk::longCompute,
         u"Start or stop Listen Mode (continuous capture of system audio + mic), or fetch the current session "
         u"transcript.",
         {{u"action"_qs, u"start | stop | transcript"_qs}}, {u"action"_qs}},
        {u"live_captions_control", Risk::longCompute,
         u"Show or hide the floating live-captions window (speech from the selected microphone as text over other "
         u"windows).",
         {{u"action"_qs, u"start | stop"_qs}}, {u"action"_qs}},
        {u"record_control", Risk::longCompute,
         u"Start or stop a microphone recording (voice note, saved to Library and transcribed), or cancel it.",
         {{u"action"_qs, u"start | stop | cancel"_qs}}, {u"action"_qs}},
        {u"download_video", Risk::networkRead,
         u"Download a video or its audio from a link to the Quillmarsh folder WITHOUT transcribing it.",
         {{u"url"_qs, u"http(s) link"_qs}, {u"format"_qs, u"video | audio (default video)"_qs}}, {u"url"_qs}},
        {u"job_status", Risk::localRead,
         u"Report what Quillmarsh is doing right now: batch progress, translation progress, downloads, Listen Mode.",
         {}, {}},
        {u"cancel_job", Risk::localRead,
         u"Stop something that is running: kind = batch (channel batch), translation, transcription (file "
         u"transcription or URL download), listen, captions, recording.",
         {{u"kind"_qs, u"batch | translation | transcription | listen | captions | recording"_qs}}, {u"kind"_qs}},
        {u"hotkeys_status", Risk::localRead,
         u"Report the current global hotkeys (dictation modifier, Ask, Listen, Live captions, translate letters) and "
         u"whether they are working.",
         {}, {}},
        {u"open_settings", Risk::localRead,
         u"Open a Settings section in the window: general | models | hotkeys | dictation | transcription | "
         u"translation | listen | automation | about.",
         {{u"section"_qs, u"section id"_qs}}, {u"section"_qs}},
        {u"web_search", Risk::networkRead,
         u"Search the web for fresh facts (news, prices, current events). Requires the user's approval for each "
         u"query; the query text leaves this computer (Brave with your key, otherwise DuckDuckGo). Only when the "
         u"toggle in Settings → Listen & Ask allows web search.",
         {{u"query"_qs, u"what to search for"_qs}, {u"limit"_qs, u"max results (default 6)"_qs}}, {u"query"_qs}},
    };
}

std::vector<AssistantTool> buildTable()
{
    std::vector<Spec> specs = mediaTools();
    // The loop keeps the returned vector alive until it ends, so its rows can be taken by
    // non-const reference and moved instead of copied.
    for (Spec& spec : controlTools())
        specs.push_back(std::move(spec));
    std::vector<AssistantTool> table;
    // Covers the rows written here, 11 media and 9 control, so 20. The insert of the computer
    // tools below may still make the vector grow, which does no harm because nothing points into
    // it yet.
    table.reserve(specs.size());
    for (const Spec& spec : specs) {
        const QString name = QString::fromUtf16(spec.name);
        table.push_back({name, QString::fromUtf16(spec.description), makeToolSchema(spec.arguments, spec.required),
                         spec.risk, runOf(name)});
    }
    // The file tools and deep research come last in the catalogue.
    const std::vector<AssistantTool>& computer = computerTools();
    // These entries already carry their schema and run, so they skip makeToolSchema and runOf.
    // They are copied because the source is a const reference.
    table.insert(table.end(), computer.begin(), computer.end());
    return table;
}

// Reads the arguments back out of the finished schema and not from a Spec, so it works the same
// for the computer tools, which have no Spec here. For download_video it gives "format?: video |
// audio (default video); url: http(s) link".
QString argumentList(const AssistantTool& tool)
{
    const QJsonObject properties = tool.parameters.value(u"properties"_qs).toObject();
    if (properties.isEmpty())
        return u"(none)"_qs;
    const QStringList required = tool.requiredArguments();
    QStringList parts;
    // A JSON object's keys come sorted, which is the catalogue's order.
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        // A property without a description yields an empty string here, so the argument is still
        // listed by name.
        const QString description = it.value().toObject().value(u"description"_qs).toString();
        parts.append(it.key() + (required.contains(it.key()) ? u""_qs : u"?"_qs) + u": "_qs + description);
    }
    return parts.join(u"; "_qs);
}

} // namespace

const std::vector<AssistantTool>& tools()
{
    // Initialised once even if several threads arrive together. The vector is const and is never
    // rebuilt, so references and pointers into it stay valid while the program runs.
    static const std::vector<AssistantTool> table = buildTable();
    return table;
}

// A plain scan in table order. The pointer refers to an entry of the shared table, so callers may
// keep it but must not delete it.
const AssistantTool* toolNamed(QStringView name)
{
    for (const AssistantTool& tool : tools())
        if (tool.name == name)
            return &tool;
    return nullptr;
}

// Declares each argument as a string, including numeric ones such as limit, so a run has to parse
// numbers out of text itself.
QJsonObject makeToolSchema(const std::vector<Argument>& properties, const QStringList& required)
{
    QJsonObject described;
    // insert replaces an existing key, so if a name were given twice the last description would
    // stand.
    for (const auto& [name, description] : properties)
        described.insert(name, QJsonObject{{u"type"_qs, u"string"_qs}, {u"description"_qs, description}});
    return {{u"type"_qs, u"object"_qs},
            {u"properties"_qs, described},
            {u"required"_qs, QJsonArray::fromStringList(required)}};
}

QString buildToolCatalogPrompt()
{
    // Composed once from tools(), which also builds the table if nothing has asked for it yet.
    // Later calls hand out the same string, so the prompt does not vary during a session.
    static const QString catalogue = [] {
        QString text = u"TOOLS (call at most one per reply, exactly this JSON on its own line):\n"
                       u"{\"tool\":\"<name>\",\"args\":{...}}\n\n"_qs;
        for (const AssistantTool& tool : tools()) {
            // Each tool takes two lines: a dash with name and description, then an indented line
            // of arguments. For job_status the second line reads "args: (none)".
            text += u"- "_qs + tool.name + u": "_qs + tool.description + u'\n';
            text += u"    args: "_qs + argumentList(tool) + u'\n';
        }
        text += u"\nWhen the job is complete, reply with plain text for the user (no JSON)."_qs;
        return text;
    }();
    return catalogue;
}

} // namespace qm::AssistantToolTable
