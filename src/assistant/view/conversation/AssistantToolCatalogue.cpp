// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/view/conversation/AssistantToolCatalogue.h"

#include "core/Localization.h"

#include <QRegularExpression>

#include <initializer_list>

namespace qm::AssistantToolCatalogue {
namespace {

// Turns tool ids into short labels for the chat through one static table, and recovers a tool id
// from the agent's running-tool text. Several ids can share a row and so a label, which is looked
// up as an interface string when asked for, so it follows the current language. The two public
// functions are independent: `toolProgressID` checks only the shape of an id, and an id it returns
// that is not in the table gets the generic label from `toolDisplayLabel`.
struct CatalogueRow {
    std::initializer_list<const char*> toolIDs;
    const char* label; // an interface-string key; empty for the web research row
};

// Tried in order; ids compare exactly.
const std::initializer_list<CatalogueRow> catalogue{
    {{"transcribe_file", "transcribe_files", "transcribe_url"}, "Transcription"},
    {{"translate_document"}, "Translation"},
    {{"search_library", "read_transcript"}, "Library"},
    {{"read_aloud"}, "Read aloud"},
    {{"listen_control"}, "Listen Mode"},
    {{"live_captions_control"}, "Live Captions"},
    {{"batch_channel", "subscribe_channel"}, "Channel batch"},
    {{"meeting_brief"}, "Meeting brief"},
    {{"record_control"}, "Record"},
    {{"download_video"}, "Download & transcribe"},
    {{"cancel_job", "job_status"}, "Activity"},
    {{"hotkeys_status"}, "Hotkeys"},
    {{"open_settings"}, "Settings"},
    {{"web_search", "deep_research"}, ""},
    {{"list_folder"}, "Folder"},
    {{"read_file", "write_file", "fill_spreadsheet", "organize_files"}, "File"},
    {{"open_item"}, "Open"},
};

// The returned pointer refers into the static table, so callers may keep it but do not own it.
// Null means no row lists the id.
const CatalogueRow* rowOf(const QString& toolID)
{
    for (const CatalogueRow& row : catalogue)
        for (const char* id : row.toolIDs)
            if (toolID == QLatin1String(id))
                return &row;
    return nullptr;
}

} // namespace

QString toolDisplayLabel(const std::optional<QString>& toolID)
{
    const CatalogueRow* row = toolID ? rowOf(*toolID) : nullptr;
    if (!row)
        return localized(u"Assistant actions"_qs);
    // This one label is written out in the three languages rather than looked up.
    if (*row->label == '\0')
        return localizedVariant(u"Web research"_qs, u"Поиск в интернете"_qs, u"Investigación web"_qs);
    return localized(QString::fromLatin1(row->label));
}

std::optional<QString> toolProgressID(const QString& text)
{
    // The prefix is the gear, a variation selector and a space. A gear with nothing after it
    // yields no id, because trimming has already removed that space.
    static const QString gear = u"\u2699\uFE0E "_qs;
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(gear))
        return std::nullopt;
    QString rest = trimmed.mid(gear.size());
    const auto isTrimmed = [](QChar c) { return c == u'\u2026' || c == u'.' || c == u' '; };
    // Dots, ellipses and spaces go from both ends, so a gear followed by "web_search…" gives
    // "web_search".
    while (!rest.isEmpty() && isTrimmed(rest.front()))
        rest.remove(0, 1);
    while (!rest.isEmpty() && isTrimmed(rest.back()))
        rest.chop(1);
    // Ordinary words after the gear are refused here: "reading file" holds a space and so is no
    // id.
    static const QRegularExpression toolID(u"^[A-Za-z0-9_]+$"_qs);
    if (rest.isEmpty() || !toolID.match(rest).hasMatch())
        return std::nullopt;
    return rest;
}

} // namespace qm::AssistantToolCatalogue
