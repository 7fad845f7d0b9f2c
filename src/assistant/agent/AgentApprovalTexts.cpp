// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/agent/AgentApprovalTexts.h"

#include "base/text/Graphemes.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>

namespace qm::AgentApprovalTexts {

// Turns a tool call's name and arguments into the text a person reads before approving it.
// agentApprovalTarget() and agentApprovalWriteSize() yield optional values of the kind
// agentApprovalDetail() appends to its risk sentence, and an absent value simply drops its line.
// Nothing is kept between calls except constant tables built on first use, but a path's result
// depends on the home folder and the process's current folder.
QString agentApprovalDetail(AssistantToolRisk risk, const std::optional<QString>& target,
                            const std::optional<qsizetype>& writeSize)
{
    QString sentence;
    switch (risk) {
    case AssistantToolRisk::localRead:
        sentence = localized(u"Quillmarsh will read local information for this action."_qs);
        break;
    case AssistantToolRisk::networkRead:
        sentence = localized(u"This action uses the network. Nothing is sent until you approve."_qs);
        break;
    case AssistantToolRisk::longCompute:
        sentence = localized(u"This action can take several minutes and runs on this computer."_qs);
        break;
    case AssistantToolRisk::localWrite:
        sentence = localized(u"This action can save or change a local file."_qs);
        break;
    }
    if (target)
        sentence += u"\n\n"_qs + formatPlaceholders(localized(u"Target: %@"_qs), {*target});
    if (writeSize)
        sentence += u"\n"_qs + formatPlaceholders(localized(u"Size: %d characters"_qs), {QString::number(*writeSize)});
    return sentence;
}

// Works on the text of the path, so the file need not exist and symbolic links are not followed.
// With home /home/u and current folder /home/u/work, "~/a/../b" gives /home/u/b and "c.txt" gives
// /home/u/work/c.txt. Only "~" alone or before a slash is expanded; "~name" counts as a relative
// name.
QString resolvedPath(const QString& path)
{
    QString expanded = path;
    if (expanded == u"~")
        expanded = QDir::homePath();
    else if (expanded.startsWith(u"~/"))
        expanded = QDir::homePath() + expanded.mid(1);
    // Made absolute before it is cleaned, so that a leading ".." is folded into the current
    // folder; cleaning "../x" on its own would leave the ".." in place.
    return QDir::cleanPath(QDir::current().absoluteFilePath(expanded));
}

std::optional<QString> agentApprovalTarget(const std::map<QString, QString>& args)
{
    // The order is the priority: the first name present decides alone. A call with both "url" and
    // "path" is described by its path.
    static const QStringList names{u"path"_qs,   u"paths"_qs,   u"url"_qs,    u"query"_qs, u"question"_qs, u"id"_qs,
                                   u"target"_qs, u"section"_qs, u"action"_qs, u"kind"_qs,  u"format"_qs};
    for (const QString& name : names) {
        const auto found = args.find(name);
        if (found == args.end())
            continue;
        const QString value = found->second.trimmed();
        // A blank value ends the search instead of passing to the next name: a blank "path" beside
        // a filled "url" gives no target, so the card never names a lesser argument in its place.
        if (value.isEmpty())
            return std::nullopt;
        if (name != u"path" && name != u"paths")
            return value;
        // Both line breaks and commas separate paths: "a.txt, b.txt" becomes two absolute paths on
        // two lines. Pieces are trimmed, and blank ones are dropped before resolvedPath() could
        // turn them into the current folder.
        static const QRegularExpression separators(u"[\n,]"_qs);
        QStringList paths;
        for (const QString& piece : value.split(separators, Qt::SkipEmptyParts))
            if (const QString trimmed = piece.trimmed(); !trimmed.isEmpty())
                paths.append(resolvedPath(trimmed));
        // Reached when the value holds nothing but separators and spaces, such as ",". The result
        // is then a label and not a path.
        if (paths.isEmpty())
            return localized(u"Selected file"_qs);
        return paths.join(u'\n');
    }
    return std::nullopt;
}

std::optional<qsizetype> agentApprovalWriteSize(const std::map<QString, QString>& args)
{
    // "content" wins when both are present. An argument that is present but empty gives a size of
    // 0, which is still a size and not none. For "rows" it is the argument's text that is counted,
    // not the number of rows.
    for (const char16_t* name : {u"content", u"rows"}) {
        const auto found = args.find(QString::fromUtf16(name));
        if (found != args.end())
            return graphemeCount(found->second);
    }
    return std::nullopt;
}

QString agentToolLabel(const QString& toolName)
{
    static const QHash<QString, QString> labels{
        {u"transcribe_file"_qs, u"Transcribe"_qs},
        {u"transcribe_files"_qs, u"Transcribe"_qs},
        {u"transcribe_url"_qs, u"Transcribe"_qs},
        {u"batch_channel"_qs, u"Channel batch"_qs},
        {u"subscribe_channel"_qs, u"Channel subscriptions"_qs},
        {u"translate_document"_qs, u"Translate"_qs},
        {u"search_library"_qs, u"Search Library"_qs},
        {u"read_transcript"_qs, u"Read transcript"_qs},
        {u"export_transcript"_qs, u"Export transcript"_qs},
        {u"read_aloud"_qs, u"Read aloud"_qs},
        {u"meeting_brief"_qs, u"Meeting brief"_qs},
        {u"listen_control"_qs, u"Listen Mode"_qs},
        {u"live_captions_control"_qs, u"Live captions"_qs},
        {u"record_control"_qs, u"Record"_qs},
        {u"download_video"_qs, u"Download video"_qs},
        {u"job_status"_qs, u"Activity"_qs},
        {u"cancel_job"_qs, u"Stop a task"_qs},
        {u"hotkeys_status"_qs, u"Hotkeys"_qs},
        {u"open_settings"_qs, u"Open Settings"_qs},
        {u"web_search"_qs, u"Web search"_qs},
        {u"list_folder"_qs, u"View folder"_qs},
        {u"read_file"_qs, u"Read file"_qs},
        {u"write_file"_qs, u"Save file"_qs},
        {u"fill_spreadsheet"_qs, u"Fill spreadsheet"_qs},
        {u"organize_files"_qs, u"Organize files"_qs},
        {u"open_item"_qs, u"Open item"_qs},
        {u"deep_research"_qs, u"Deep research"_qs},
    };
    // The static table holds the source strings and the lookup runs on each call, so the table
    // does not fix the wording in the language of its first use.
    return localized(labels.value(toolName, u"Requested action"_qs));
}

// Goes through names only, so a required name that is missing there is not added. Names url, path,
// mode with required path, extra give path, mode, url.
QStringList orderedArgumentNames(const QStringList& names, const QStringList& required)
{
    QStringList first;
    QStringList rest;
    for (const QString& name : names)
        (required.contains(name) ? first : rest).append(name);
    first.sort();
    rest.sort();
    return first + rest;
}

} // namespace qm::AgentApprovalTexts
