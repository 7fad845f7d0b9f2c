// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/view/sources/ResearchSourceSelection.h"

#include <gtest/gtest.h>

namespace qm::test {
namespace {

using Scope = AssistantStore::ResearchScope;

// Only the id and the research source vary; the name is the same for all, as selection is expected
// to work by ids.
AssistantAttachmentContext attachment(const QUuid& id, std::optional<QUuid> researchSource)
{
    AssistantAttachmentContext context;
    context.attachment.id = id;
    context.attachment.displayName = QStringLiteral("notes.txt");
    context.attachment.researchSourceID = researchSource;
    return context;
}

// Which checkboxes are on: the research sources of document attachments
// waiting in the composer, else the chat's own list (present but empty
// means none, even beside a collection), else its collection's sources,
// else nothing.
TEST(ResearchSourceSelectionTest, WaitingAttachmentsThenTheChatsListThenItsCollection)
{
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();
    const QUuid withSource = QUuid::createUuid(), plain = QUuid::createUuid(), gone = QUuid::createUuid();
    // `gone` has no entry here, so the lookup of a waiting attachment can come up empty.
    const ResearchSourceSelection::Attachments attachments = {{withSource, attachment(withSource, c)},
                                                              {plain, attachment(plain, std::nullopt)}};
    ResearchDossier collection;
    collection.id = QUuid::createUuid();
    // Deliberately b before a: the expected results keep this order, which shows that nothing
    // sorts them.
    collection.sourceIDs = {b, a};
    // Two layers of optional matter here. The outer one says whether there is a chat; the inner
    // list tells nullopt (no choice made, use the collection) from an empty vector (a choice of
    // nothing).
    const auto chat = [&](std::optional<std::vector<QUuid>> sources, std::optional<QUuid> dossier) {
        AssistantConversation conversation;
        conversation.id = QUuid::createUuid();
        conversation.researchSourceIDs = std::move(sources);
        conversation.researchDossierID = dossier;
        return std::optional(conversation);
    };
    Scope waiting;
    waiting.usesNewAttachments = true;
    // Of the three, `plain` has no research source and `gone` can't be found, so just `withSource`
    // contributes and the result is {c}.
    waiting.attachmentIDs = {plain, gone, withSource};
    const Scope own;
    struct Case {
        const char* name;
        Scope scope;
        std::optional<AssistantConversation> chat;
        std::vector<QUuid> expected;
    };
    // The first case gives the chat a list and a collection as well, so a wrong precedence would
    // show as {a} or {b, a} and not {c}.
    const Case cases[] = {
        {"waiting attachments win over the chat's list", waiting, chat(std::vector{a}, collection.id), {c}},
        {"the chat's list as stored", own, chat(std::vector{b, a}, collection.id), {b, a}},
        {"an empty list is none, beside a collection too", own, chat(std::vector<QUuid>{}, collection.id), {}},
        {"no list: the collection's sources", own, chat(std::nullopt, collection.id), {b, a}},
        {"a collection the library lost", own, chat(std::nullopt, QUuid::createUuid()), {}},
        {"nothing chosen", own, chat(std::nullopt, std::nullopt), {}},
        {"no chat", own, std::nullopt, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Vectors compare element by element, so order and repeats count as well as membership.
        EXPECT_EQ(ResearchSourceSelection::selectedSourceIDs(test.scope, attachments, test.chat, {collection}),
                  test.expected);
    }
}

// The starting list may already hold repeats: turning a off in {a, b, a} has to give {b}, not {b,
// a}. Turning on an id that is present leaves the list and its order as they were.
TEST(ResearchSourceSelectionTest, TurningOnNeverRepeatsAndTurningOffRemovesEveryOccurrence)
{
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    struct Case {
        const char* name;
        std::vector<QUuid> before;
        QUuid id;
        bool on;
        std::vector<QUuid> after;
    };
    const Case cases[] = {
        {"on appends", {a}, b, true, {a, b}},
        {"on twice keeps one", {a, b}, b, true, {a, b}},
        {"off removes every copy", {a, b, a}, a, false, {b}},
        {"off of an absent id", {b}, a, false, {b}},
        {"on in an empty list", {}, a, true, {a}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(ResearchSourceSelection::toggled(test.before, test.id, test.on), test.after);
    }
    // Toggling the same source on twice leaves it once.
    EXPECT_EQ(ResearchSourceSelection::toggled(ResearchSourceSelection::toggled({}, a, true), a, true),
              std::vector<QUuid>{a});
}

// Blank means whitespace of any kind here, and the fallback isn't trimmed: the two leading spaces
// of the display name have to survive.
TEST(ResearchSourceSelectionTest, ABlankTitleShowsTheDisplayNameAsStored)
{
    ResearchSource source;
    source.displayName = QStringLiteral("  scan-0041.pdf");
    // A null string, ASCII whitespace and the em space U+2003; a check for ASCII blanks alone
    // would miss the last.
    for (const QString& blank : {QString(), QStringLiteral(" \n\t "), QStringLiteral("\u2003")}) {
        source.bibliography.title = blank;
        EXPECT_EQ(ResearchSourceSelection::sourceTitle(source), source.displayName);
    }
    // A title with visible text is shown without its outer whitespace, while the space between the
    // words stays.
    source.bibliography.title = QStringLiteral("\n Field notes \n");
    EXPECT_EQ(ResearchSourceSelection::sourceTitle(source), QStringLiteral("Field notes"));
}

} // namespace
} // namespace qm::test
