// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/view/editor/AssistantChatEditorModel.h"

#include "assistant/chat/AssistantStoreFixture.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"

#include <QSignalSpy>

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::AssistantStoreFixture;

// A text of `count` user-perceived characters, each two or more code units
// long, so a cut by code units would split one.
QString graphemeRun(const QString& one, qsizetype count)
{
    QString text;
    for (qsizetype i = 0; i < count; ++i)
        text += one;
    return text;
}

// In a QString this is four UTF-16 code units, so a limit counted in code units would cut after a
// quarter of the allowed characters.
const QString thumbsUp = QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");  // 👍🏽: two code points
const QString accented = QString::fromUtf8("e\xCC\x81");                          // e + combining acute

// Each test gets a fresh editor, while the store, the repository and the file operations come from
// the base fixture. The usual order is to write chats to the repository, call load(), then open()
// the editor on a chat ID or on "new", and save. closes counts the editor's requests to be closed,
// which is how the tests tell a finished save from a failed one.
class AssistantChatEditorModelTest : public AssistantStoreFixture {
protected:
    AssistantChatEditorModel editor;
    // Must stay below editor: members are built in the order of declaration, and the spy connects
    // to the editor as it is built. It is also destroyed before the editor.
    QSignalSpy closes{&editor, &AssistantChatEditorModel::closeRequested};

    // Sets the store last, when the target and the project are already known. The first test uses
    // the opposite order.
    void open(const QString& target, const QString& initialProject = {})
    {
        editor.setInitialProject(initialProject);
        editor.setConversationID(target);
        editor.setStore(store.get());
    }
    // Writes straight to the repository and not through the store, so the tests call it before
    // load().
    AssistantConversation chatWith(const char* title, std::optional<QString> project, const char* instructions)
    {
        AssistantConversation chat = makeConversation();
        chat.title = QString::fromUtf8(title);
        chat.project = std::move(project);
        chat.preferences.customInstructions = QString::fromUtf8(instructions);
        repository->saveConversation(chat);
        return chat;
    }
    // The wait ends when the save is over, whether it worked or not, so callers check closes or
    // errorText afterwards. A failed ASSERT leaves only this helper and not the calling test.
    void saveAndWait()
    {
        ASSERT_TRUE(editor.canSave());
        editor.save();
        ASSERT_TRUE(test::pumpUntil([&] { return !editor.isSaving(); }));
    }
};

TEST_F(AssistantChatEditorModelTest, TheSheetOpensWithTheChatsTextsOrTheHistoryFilter)
{
    const auto named = chatWith("Trip", QStringLiteral("Travel"), "Be brief");
    const auto unnamed = chatWith("New chat", std::nullopt, "");
    load();
    // An empty {} is a null QString, which Qt compares as equal to an empty one, so the table does
    // not tell the two apart.
    const struct {
        const char* name;
        QString target;
        QString filter;
        QString title, project, instructions, heading;
    } cases[] = {
        {"new without a filter", u"new"_qs, {}, {}, {}, {}, u"New chat"_qs},
        {"new with a filter", u"new"_qs, u"Work"_qs, {}, u"Work"_qs, {}, u"New chat"_qs},
        {"a chat keeps its own project", named.id.toString(), u"Work"_qs, u"Trip"_qs, u"Travel"_qs, u"Be brief"_qs,
         u"Edit chat"_qs},
        // The default name shows as an empty field, so its placeholder reads.
        {"a default-named chat without a project", unnamed.id.toString(), u"Work"_qs, {}, u"Work"_qs, {},
         u"Edit chat"_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new sheet for each row keeps the texts of one case out of the next. The store is set
        // before the chat ID here, so the texts must be filled in once the ID arrives.
        AssistantChatEditorModel sheet;
        // Properties arrive in any order from QML.
        sheet.setStore(store.get());
        sheet.setInitialProject(c.filter);
        sheet.setConversationID(c.target);
        EXPECT_EQ(sheet.title(), c.title);
        EXPECT_EQ(sheet.project(), c.project);
        EXPECT_EQ(sheet.instructions(), c.instructions);
        EXPECT_EQ(sheet.heading(), c.heading);
        EXPECT_EQ(sheet.isNew(), c.target == u"new"_qs);
    }
}

TEST_F(AssistantChatEditorModelTest, TypedTextsKeepTheirLimitsByUserPerceivedCharacters)
{
    load();
    open(u"new"_qs);
    const struct {
        const char* name;
        // Pointers to the setter and the getter let one table check the limits of three different
        // fields.
        void (AssistantChatEditorModel::*set)(const QString&);
        QString (AssistantChatEditorModel::*get)() const;
        QString typed;
        QString kept;
    } cases[] = {
        {"5000 pasted characters leave 4000", &AssistantChatEditorModel::setInstructions,
         &AssistantChatEditorModel::instructions, QString(5000, u'i'), QString(4000, u'i')},
        {"exactly 4000 stay", &AssistantChatEditorModel::setInstructions, &AssistantChatEditorModel::instructions,
         QString(4000, u'j'), QString(4000, u'j')},
        {"no emoji is split", &AssistantChatEditorModel::setInstructions, &AssistantChatEditorModel::instructions,
         graphemeRun(thumbsUp, 4001), graphemeRun(thumbsUp, 4000)},
        {"a 121-character name keeps 120", &AssistantChatEditorModel::setTitle, &AssistantChatEditorModel::title,
         graphemeRun(accented, 121), graphemeRun(accented, 120)},
        {"a 120-character name stays", &AssistantChatEditorModel::setTitle, &AssistantChatEditorModel::title,
         graphemeRun(thumbsUp, 120), graphemeRun(thumbsUp, 120)},
        {"an 81-character project keeps 80", &AssistantChatEditorModel::setProject,
         &AssistantChatEditorModel::project, graphemeRun(thumbsUp, 81), graphemeRun(thumbsUp, 80)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        (editor.*c.set)(c.typed);
        EXPECT_EQ((editor.*c.get)(), c.kept);
    }
    // The last instructions row left 4000 emoji, which are 16000 code units. The counter still
    // reads 4000, so it counts in the same unit as the limit.
    EXPECT_EQ(editor.counterText(), u"4000 / 4000"_qs);
}

TEST_F(AssistantChatEditorModelTest, ALongPasteOverAFullTextStillAnnouncesTheCutText)
{
    // The stored text stays the same 4000 characters, but the field showing
    // the pasted 4500 must be told to show them again.
    load();
    open(u"new"_qs);
    editor.setInstructions(QString(4000, u'a'));
    // Created after the first text is set, so that change is not counted.
    QSignalSpy announced(&editor, &AssistantChatEditorModel::instructionsChanged);
    editor.setInstructions(QString(4500, u'a'));
    EXPECT_EQ(announced.count(), 1);
    // The same text without a cut needs no signal, since the field already shows it. The count
    // stays at the one from the cut paste.
    editor.setInstructions(QString(4000, u'a'));
    EXPECT_EQ(announced.count(), 1);
}

TEST_F(AssistantChatEditorModelTest, SavingANewChatWaitsForItsCreation)
{
    load();
    open(u"new"_qs, u"Work"_qs);
    // The outer spaces are there to be trimmed: the saved title is expected as "Plans". The
    // project is never typed and comes from the filter given to open().
    editor.setTitle(u"  Plans  "_qs);
    editor.setInstructions(u"Answer in French."_qs);
    // save() returns while the creation is still under way. The checks that follow run before the
    // main thread is pumped, so they see the state in between.
    editor.save();
    // Nothing is closed before the chat is on disk, and Save waits too.
    EXPECT_EQ(closes.count(), 0);
    EXPECT_TRUE(editor.isSaving());
    EXPECT_FALSE(editor.canSave());
    ASSERT_TRUE(test::pumpUntil([&] { return closes.count() == 1; }));
    const AssistantConversation made = store->conversations().front();
    EXPECT_EQ(store->selectedConversationID(), made.id);
    EXPECT_EQ(made.title, u"Plans"_qs);
    EXPECT_EQ(made.project, u"Work"_qs);
    EXPECT_EQ(made.preferences.customInstructions, u"Answer in French."_qs);
    const auto stored = repository->listConversations();
    // The whole conversation is compared, not just its ID, so the chat on disk must agree with the
    // store's copy in each field its comparison covers.
    EXPECT_NE(std::find(stored.begin(), stored.end(), made), stored.end());
    EXPECT_TRUE(editor.errorText().isEmpty());
}

TEST_F(AssistantChatEditorModelTest, AFailedCreationKeepsTheSheetOpenWithTheErrorAndTheTypedTexts)
{
    load();
    const size_t listed = store->conversations().size();
    open(u"new"_qs);
    // 3999 letters and one emoji make exactly 4000 characters, so nothing is cut and the text must
    // come back unchanged after the failure.
    const QString instructions = QString(3999, u'x') + thumbsUp;
    editor.setTitle(u"Kept name"_qs);
    editor.setProject(u"Kept project"_qs);
    editor.setInstructions(instructions);
    // The chat folder cannot be written, as in a read-only data folder.
    files->failing = test::FailingChatFileOperations::Step::write;
    saveAndWait();
    // Work still queued when isSaving turns false gets to run, so a late close request would be
    // counted.
    test::drainMainThread();
    EXPECT_EQ(closes.count(), 0);
    EXPECT_FALSE(editor.errorText().isEmpty());
    EXPECT_EQ(editor.errorText(), store->errorMessage().value_or(QString()));
    EXPECT_EQ(editor.title(), u"Kept name"_qs);
    EXPECT_EQ(editor.project(), u"Kept project"_qs);
    EXPECT_EQ(editor.instructions(), instructions);
    EXPECT_EQ(store->conversations().size(), listed);

    // Once the folder can be written again, the same texts save.
    files->failing = test::FailingChatFileOperations::Step::none;
    // Nothing is typed again before this second try. The save uses what the sheet kept, and
    // success also has to clear the old error.
    saveAndWait();
    EXPECT_EQ(closes.count(), 1);
    EXPECT_TRUE(editor.errorText().isEmpty());
    EXPECT_EQ(store->conversations().front().preferences.customInstructions, instructions);
}

TEST_F(AssistantChatEditorModelTest, AnEditClosesOnlyOnceItIsSaved)
{
    auto chat = chatWith("Trip", QStringLiteral("Travel"), "Be brief");
    // The sheet has no field for the dossier ID. It is set so that the end of the test can show
    // that an edit keeps the parts of a chat it does not offer for change.
    chat.researchDossierID = QUuid::createUuid();
    repository->saveConversation(chat);
    load();
    open(chat.id.toString());
    editor.setTitle(u"Trip to Oslo"_qs);
    // A project of spaces alone is saved as no project at all, not as an empty or blank name.
    editor.setProject(u"   "_qs);

    files->failing = test::FailingChatFileOperations::Step::write;
    saveAndWait();
    test::drainMainThread();
    EXPECT_EQ(closes.count(), 0);
    EXPECT_FALSE(editor.errorText().isEmpty());
    EXPECT_EQ(editor.title(), u"Trip to Oslo"_qs);
    EXPECT_EQ(repository->listConversations().front().title, u"Trip"_qs);

    files->failing = test::FailingChatFileOperations::Step::none;
    saveAndWait();
    EXPECT_EQ(closes.count(), 1);
    // Read back from the repository, so the check is on what was written and not on the store's
    // copy.
    const AssistantConversation saved = repository->listConversations().front();
    EXPECT_EQ(saved.title, u"Trip to Oslo"_qs);
    EXPECT_EQ(saved.project, std::nullopt);
    EXPECT_EQ(saved.researchDossierID, chat.researchDossierID);
}

TEST_F(AssistantChatEditorModelTest, AnEditOfAChatDeletedMeanwhileStaysOpenAndWritesNothing)
{
    const auto chat = chatWith("Old", std::nullopt, "");
    // This second chat remains after the deletion and gives the closing loop a chat to look at, in
    // case the new title lands on the wrong one.
    makeConversation("2026-02-05T00:00:00Z");
    load();
    open(chat.id.toString());
    editor.setTitle(u"Renamed"_qs);
    // The deletion is awaited after the sheet has opened, so the save meets a chat that is already
    // gone. saveAndWait() also requires that Save is still enabled at that point.
    await([&](auto done) { store->deletion().deleteConversations({chat.id}, done); });
    saveAndWait();
    EXPECT_EQ(closes.count(), 0);
    for (const auto& listed : repository->listConversations())
        EXPECT_NE(listed.title, u"Renamed"_qs);
}

TEST_F(AssistantChatEditorModelTest, ABusyStoreDisablesSaveAndCancelWritesNothing)
{
    load();
    const auto before = repository->listConversations();
    open(u"new"_qs);
    editor.setTitle(u"Never saved"_qs);
    // Starts after the title is typed, so the signals it counts come from the store turning busy.
    QSignalSpy states(&editor, &AssistantChatEditorModel::stateChanged);
    store->setChangingConversation(true);
    EXPECT_GE(states.count(), 1);
    EXPECT_FALSE(editor.canSave());
    // Called although canSave() is false: save() has to check for itself and do nothing, or the
    // comparison with the earlier list at the end would fail.
    editor.save();
    store->setChangingConversation(false);
    EXPECT_TRUE(editor.canSave());
    editor.cancel();
    test::drainMainThread();
    EXPECT_EQ(closes.count(), 1);
    EXPECT_EQ(repository->listConversations(), before);
}

TEST_F(AssistantChatEditorModelTest, ASecondSaveWhileTheFirstRunsCreatesOneChat)
{
    load();
    const size_t listed = store->conversations().size();
    open(u"new"_qs);
    editor.save();
    // Runs before the main thread is pumped, while the first save is still pending, so it has to
    // be ignored.
    editor.save();
    ASSERT_TRUE(test::pumpUntil([&] { return closes.count() == 1; }));
    // Gives a second creation the time to show up before the chats are counted.
    test::drainMainThread();
    EXPECT_EQ(store->conversations().size(), listed + 1);
    EXPECT_EQ(closes.count(), 1);
}

TEST_F(AssistantChatEditorModelTest, ASheetClosedWhileItsSaveRunsLeavesTheSaveToFinish)
{
    // Cancel stays enabled during a save; the sheet may be gone before the
    // store answers.
    load();
    const size_t listed = store->conversations().size();
    // Lives on the heap, unlike the fixture's editor, so that it can be destroyed in the middle of
    // the test.
    auto sheet = std::make_unique<AssistantChatEditorModel>();
    sheet->setConversationID(u"new"_qs);
    sheet->setStore(store.get());
    sheet->setTitle(u"Left behind"_qs);
    sheet->save();
    sheet->cancel();
    sheet.reset();
    // The sheet is gone, so the wait has to ask the store. When the creation ends, its result must
    // not reach into the destroyed sheet, and the chat must still be made with the typed title.
    ASSERT_TRUE(test::pumpUntil([&] { return !store->isChangingConversation(); }));
    test::drainMainThread();
    EXPECT_EQ(store->conversations().size(), listed + 1);
    EXPECT_EQ(store->conversations().front().title, u"Left behind"_qs);
}

TEST_F(AssistantChatEditorModelTest, HeadingAndCounterFollowTheInterfaceLanguage)
{
    load();
    open(u"new"_qs);
    editor.setInstructions(u"abc"_qs);
    // English comes last, which leaves the shared language setting at English when the loop ends.
    const struct {
        const char* language;
        QString heading;
    } cases[] = {{"ru", u"Новый чат"_qs}, {"es", u"Nuevo chat"_qs}, {"en", u"New chat"_qs}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // A new spy for each language counts only that switch. At least one signal is required and
        // not exactly one, so a repeated announcement is allowed.
        QSignalSpy texts(&editor, &AssistantChatEditorModel::textsChanged);
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QString::fromLatin1(c.language));
        EXPECT_GE(texts.count(), 1);
        EXPECT_EQ(editor.heading(), c.heading);
        EXPECT_EQ(editor.counterText(), u"3 / 4000"_qs);
    }
}

} // namespace
} // namespace qm
