// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

namespace qm {

// One of the composer's quick commands: typed after "/", it replaces the draft
// with the opening of a request the user then finishes and sends.
struct SlashCommand {
    QString id;      // stable, never translated
    QString command; // as shown and matched, in the interface language
    QString hint;
    QString draft;

    // The ten commands in display order, in the interface language of now.
    static std::vector<SlashCommand> makeSlashCommands();
    // Whether the list shows for this draft, as typed: it begins with "/",
    // holds no space and is shorter than 24 user-perceived characters.
    static bool showsSlashCommandList(const QString& draft);
    // The commands the list shows for the draft: all for "/" alone or when
    // none matches, else those whose command begins with it (ignoring case).
    static std::vector<SlashCommand> matchingSlashCommands(const QString& draft);
};

} // namespace qm
