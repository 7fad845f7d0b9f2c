// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/view/conversation/SlashCommand.h"

#include <QStringList>

#include <gtest/gtest.h>

using qm::SlashCommand;

namespace {

// IDs are kept in the order the commands come back. Comparing two QStringLists is sensitive to
// order, so the tests below pin the order of the list as well as its contents.
QStringList idsFor(const QString& draft)
{
    QStringList ids;
    for (const SlashCommand& command : SlashCommand::matchingSlashCommands(draft))
        ids.append(command.id);
    return ids;
}

} // namespace

TEST(SlashCommand, TheListNarrowsByPrefixIgnoringCase)
{
    const QStringList all{u"transcribe"_qs, u"translate"_qs, u"subtitles"_qs, u"read"_qs, u"download"_qs,
                          u"find"_qs,       u"listen"_qs,    u"folder"_qs,    u"file"_qs, u"research"_qs};
    EXPECT_EQ(idsFor(u"/"_qs), all);
    EXPECT_EQ(idsFor(u"/tr"_qs), (QStringList{u"transcribe"_qs, u"translate"_qs}));
    EXPECT_EQ(idsFor(u"/TR"_qs), (QStringList{u"transcribe"_qs, u"translate"_qs}));
    // "folder" starts with f but not with fi, so it drops out, and the two matches keep their
    // order from the full list.
    EXPECT_EQ(idsFor(u"/fi"_qs), (QStringList{u"find"_qs, u"file"_qs}));
    EXPECT_EQ(idsFor(u"/x"_qs), all) << "no match shows every command";
}

TEST(SlashCommand, TheListShowsOnlyForAShortSlashWordAndDraftsNeverReopenIt)
{
    struct Case {
        QString draft;
        bool shows;
    };
    // The limit lies at 23 characters with the slash: 22 letters still show the list, 23 do not.
    // The last row passes the limit with a single emoji.
    const std::vector<Case> cases{
        {u"/"_qs, true},
        {u"/tr"_qs, true},
        {u"/transcribe now"_qs, false},
        {u" /tr"_qs, false},
        {u"tr"_qs, false},
        {u"/"_qs + QString(22, u'a'), true},
        {u"/"_qs + QString(23, u'a'), false},
        {u"/"_qs + QString(22, u'a') + u"👍🏽"_qs, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SlashCommand::showsSlashCommandList(c.draft), c.shows) << c.draft.toStdString();
    // The draft a command puts into the field must not count as a slash word itself, or choosing a
    // command would open the list again.
    for (const SlashCommand& command : SlashCommand::makeSlashCommands())
        EXPECT_FALSE(SlashCommand::showsSlashCommandList(command.draft)) << command.id.toStdString();
    const auto commands = SlashCommand::makeSlashCommands();
    EXPECT_EQ(commands.at(3).draft, u"Read aloud: "_qs);
}
