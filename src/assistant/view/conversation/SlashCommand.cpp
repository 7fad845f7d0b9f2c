// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/view/conversation/SlashCommand.h"

#include "base/text/Graphemes.h"
#include "core/Localization.h"

namespace qm {

// Builds the composer's quick commands and picks those that fit what the user has typed so far.
// The list is made anew on each call, so its texts follow the interface language of that moment,
// and matching runs against the localized command. `showsSlashCommandList` decides only whether
// the list is visible; `matchingSlashCommands` does not check that itself.
std::vector<SlashCommand> SlashCommand::makeSlashCommands()
{
    struct Row {
        const char* id;
        const char* command;
        const char* hint;
        const char* draft;
    };
    // The command, hint and draft are keys for `localized`; the id bypasses it and stays the same
    // in every language.
    static const Row rows[] = {
        {"transcribe", "/transcribe", "audio or video → text", "Transcribe: "},
        {"translate", "/translate", "text, file or subtitles", "Translate into English: "},
        {"subtitles", "/subtitles", "build an SRT from a recording", "Make subtitles (SRT) from: "},
        {"read", "/read", "read text aloud", "Read aloud: "},
        {"download", "/download", "video or podcast from a link", "Download and transcribe this link: "},
        {"find", "/find", "search the library by meaning", "Find in the library: "},
        {"listen", "/listen", "start hearing this computer", "Start listening to this computer"},
        {"folder", "/folder", "look into a folder on this computer", "Show what is in the folder: "},
        {"file", "/file", "write the result as a file (docx / xlsx / md)", "Write it as a file: "},
        {"research", "/research", "deep multi-source research", "Deep research: "},
    };
    std::vector<SlashCommand> commands;
    for (const Row& row : rows)
        commands.push_back({QString::fromLatin1(row.id), localized(row.command),
                            localized(row.hint), localized(row.draft)});
    return commands;
}

bool SlashCommand::showsSlashCommandList(const QString& draft)
{
    // A space ends the command: "/read" shows the list, "/read " hides it.
    return draft.startsWith(u'/') && !draft.contains(u' ') && graphemeCount(draft) < 24;
}

std::vector<SlashCommand> SlashCommand::matchingSlashCommands(const QString& draft)
{
    std::vector<SlashCommand> commands = makeSlashCommands();
    const QString typed = draft.toLower();
    if (typed == u"/"_qs)
        return commands;
    std::vector<SlashCommand> matching;
    // Table order is kept. With the English texts, "/f" gives find, folder and file, in that
    // order.
    for (const SlashCommand& command : commands)
        if (command.command.toLower().startsWith(typed))
            matching.push_back(command);
    // An unknown command such as "/xyz" brings back the full list rather than an empty one.
    return matching.empty() ? commands : matching;
}

} // namespace qm
