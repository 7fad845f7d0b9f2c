// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantRepositoryFixture.h"

#include "assistant/repository/ResearchOriginalStore.h"
#include "assistant/repository/ResearchRepositoryOriginals.h"
#include "base/Json.h"
#include "platform/UserDefaults.h"
#include "research/ResearchFailure.h"
#include "research/repository/ResearchRepository.h"
#include "support/EventLoop.h"
#include "support/OrphanedTemporaryFiles.h"

#include <QCryptographicHash>
#include <QFile>
#include <QObject>
#include <QThread>

#include <sys/stat.h>

namespace qm::test {
namespace {

using Error = AssistantRepository::RepositoryError;

// Uses lstat, so a link would report itself and not its target. The mask keeps the permission bits
// and drops the file type; if lstat fails, the zeroed struct gives 0 after the recorded failure.
mode_t modeOf(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 0777;
}

// Catches repository errors only; an exception of another type passes through and fails the test
// by itself. When nothing is thrown, the failure is already recorded and the returned case merely
// satisfies the signature.
template <typename Operation>
Error::Case failureOf(Operation operation)
{
    try {
        operation();
    } catch (const Error& error) {
        return error.errorCase();
    }
    ADD_FAILURE() << "no repository error";
    return Error::Case::conversationNotFound;
}

class AssistantRepositoryTest : public AssistantRepositoryFixture {};

TEST_F(AssistantRepositoryTest, AppendsNumberTheirMessagesAndKeepEverythingPrivate)
{
    const AssistantConversation chat = makeConversation();
    const AssistantMessage first = repository->appendMessage(message(chat.id, "one"));
    const AssistantMessage second = repository->appendMessage(message(chat.id, "two"));
    EXPECT_EQ(first.sequence, 1);
    EXPECT_EQ(second.sequence, 2);
    const QString messages = repository->conversationFolder(chat.id) + "/messages/";
    // The name is the sequence padded to twelve digits, a dash and the upper-case id, so 1 becomes
    // 000000000001. The fixed width makes name order agree with number order.
    const QString firstName = "000000000001-" + first.id.toString(QUuid::WithoutBraces).toUpper() + ".json";
    EXPECT_TRUE(QFile::exists(messages + firstName));
    EXPECT_EQ(repository->messageFileURL(first), messages + firstName);

    // `messages` ends in a slash, which chopped(1) takes off to name the folder itself. Folders
    // need the execute bit to be entered, hence 0700 here and 0600 for the files below.
    for (const QString& folder : {root, root + "/conversations", repository->conversationFolder(chat.id),
                                  messages.chopped(1), repository->conversationFolder(chat.id) + "/attachments"})
        EXPECT_EQ(modeOf(folder), 0700u) << folder.toStdString();
    EXPECT_EQ(modeOf(messages + firstName), 0600u);
    EXPECT_EQ(modeOf(repository->conversationFolder(chat.id) + "/conversation.json"), 0600u);

    // The top number is given out again once its message is gone; a gap stays.
    const AssistantMessage third = repository->appendMessage(message(chat.id, "three"));
    // With 3 deleted the highest number left is 2, so the next append gets 3 again.
    repository->deleteMessages(chat.id, {third.id});
    EXPECT_EQ(repository->appendMessage(message(chat.id, "three again")).sequence, 3);
    // Deleting 1 leaves 2 and 3. The next number follows the highest, giving 4, and does not fill
    // the hole at 1.
    repository->deleteMessages(chat.id, {first.id});
    EXPECT_EQ(repository->appendMessage(message(chat.id, "four")).sequence, 4);

    // A fresh store reads the same numbers from disk.
    auto next = openRepository();
    // The files on disk now carry 2, 3 and 4, so a store with no memory of the earlier appends
    // must arrive at 5.
    EXPECT_EQ(next->appendMessage(message(chat.id, "five")).sequence, 5);
    const auto texts = [&] {
        QStringList out;
        for (const AssistantMessage& m : next->loadMessages(chat.id))
            out.append(m.text);
        return out;
    };
    // Messages come back in sequence order, with both deleted ones absent.
    EXPECT_EQ(texts(), QStringList({"two", "three again", "four", "five"}));
}

TEST_F(AssistantRepositoryTest, TouchesNeverMoveBackAndLateCheckpointsWriteNothing)
{
    const AssistantConversation chat = makeConversation("2026-02-01T00:00:00Z");
    AssistantMessage old = message(chat.id, "old");
    old.createdAt = at("2026-01-05T00:00:00Z");
    // Neither this append, whose message is dated 5 January, nor the touch to 20 January may pull
    // the chat's 1 February back.
    repository->appendMessage(old);
    repository->touchConversation(chat.id, at("2026-01-20T00:00:00Z"));
    EXPECT_EQ(repository->listConversations().front().updatedAt, at("2026-02-01T00:00:00Z"));

    AssistantMessage answer = message(chat.id, "", AssistantMessageRole::assistant);
    answer.status = AssistantMessageStatus::generating;
    answer = repository->appendMessage(answer);
    // A checkpoint replaces the text of a stored message whose status is still generating.
    repository->checkpointGeneratingText(chat.id, answer.id, "partial");
    EXPECT_EQ(repository->loadMessages(chat.id).back().text, "partial");
    answer.text = "final";
    // Completing the answer closes it to checkpoints: the "late" one below finds a finished
    // message and must not overwrite "final".
    answer.status = AssistantMessageStatus::complete;
    repository->updateMessage(answer);

    // Moving the clock makes a needless write visible: a record stamped with the new time would
    // differ from the snapshot taken next.
    clock = at("2026-03-05T00:00:00Z");
    const QMap<QString, QByteArray> before = treeOf(root);
    repository->checkpointGeneratingText(chat.id, answer.id, "late");
    // An unknown id is passed over in silence here, as it is by the update and the deletion that
    // follow; none of them throws or creates a file.
    repository->checkpointGeneratingText(chat.id, QUuid::createUuid(), "nobody");
    repository->updateMessage(message(chat.id, "never stored"));
    repository->deleteMessages(chat.id, {QUuid::createUuid()});
    EXPECT_EQ(treeOf(root), before);
}

TEST_F(AssistantRepositoryTest, ListsNewestFirstAndSkipsWhatDoesNotDecode)
{
    const AssistantConversation older = makeConversation("2026-02-01T00:00:00Z");
    const AssistantConversation newer = makeConversation("2026-02-03T00:00:00Z");
    // Shares its date with `older`, so the order of these two has to come from something other
    // than time.
    const AssistantConversation tie = makeConversation("2026-02-01T00:00:00Z");
    // The folder gets a well-formed name, so it is the contents of its record that keep it out of
    // the listing.
    const QString broken = root + "/conversations/" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    QDir().mkpath(broken);
    QFile corrupt(broken + "/conversation.json");
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    // This parses as JSON but is no conversation, since the id is a number. It exercises the
    // decoding step and not just the parser.
    corrupt.write("{\"id\": 1}");
    corrupt.close();
    QFile stray(root + "/conversations/stray.txt");
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();

    const auto listed = repository->listConversations();
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].id, newer.id);
    // Equal times order by folder name.
    const bool olderFirst = older.id.toString() .toUpper() < tie.id.toString().toUpper();
    // Ids are compared as upper-case text, the form the folders are named in. With three entries
    // and the first two settled, the last one follows.
    EXPECT_EQ(listed[1].id, olderFirst ? older.id : tie.id);
    // Listing skips what it cannot read but does not delete it, so a damaged chat stays on disk.
    EXPECT_TRUE(QFile::exists(broken + "/conversation.json"));
    EXPECT_TRUE(stray.exists());
}

TEST_F(AssistantRepositoryTest, SavingDeletingAndClearing)
{
    AssistantConversation chat = makeConversation();
    // Sets every research field and the project, to show below which of them clearing resets and
    // which it keeps.
    chat.researchSourceIDs = std::vector<QUuid>{QUuid::createUuid()};
    chat.researchDossierID = QUuid::createUuid();
    chat.researchMode = AssistantResearchMode::collect;
    chat.project = "Q3";
    repository->saveConversation(chat);
    repository->appendMessage(message(chat.id, "hello"));
    QFile text(repository->conversationFolder(chat.id) + "/attachments/A.txt");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.close();

    // Moves the time so that the updatedAt checked below can only have come from the clearing
    // itself.
    clock = at("2026-03-02T00:00:00Z");
    repository->clearConversation(chat.id);
    EXPECT_TRUE(QDir(repository->conversationFolder(chat.id) + "/messages").isEmpty());
    EXPECT_TRUE(QDir(repository->conversationFolder(chat.id) + "/attachments").isEmpty());
    const AssistantConversation cleared = repository->listConversations().front();
    // Clearing removes the research links altogether, while the project, which belongs to the chat
    // and not to its contents, survives.
    EXPECT_FALSE(cleared.researchSourceIDs || cleared.researchDossierID || cleared.researchMode);
    EXPECT_EQ(cleared.project, "Q3");
    EXPECT_EQ(cleared.updatedAt, clock);
    EXPECT_TRUE(workingCopies().isEmpty());

    repository->deleteConversation(chat.id);
    // Deleting a chat that is already gone is not an error, so a repeated request is harmless.
    repository->deleteConversation(chat.id);
    EXPECT_TRUE(repository->listConversations().empty());
    // A save that arrives after the deletion must fail and not bring the chat back; the check on
    // the folder below confirms that it left nothing behind.
    EXPECT_EQ(failureOf([&] { repository->saveConversation(chat); }), Error::Case::conversationNotFound);
    EXPECT_FALSE(QFileInfo::exists(repository->conversationFolder(chat.id)));
    EXPECT_EQ(failureOf([&] { repository->appendMessage(message(chat.id, "x")); }), Error::Case::conversationNotFound);
}

// A failure at any step before the swap leaves the live chat as it was, byte
// for byte, and no working copy behind.
TEST_F(AssistantRepositoryTest, AFailedChangeLeavesTheLiveChatUntouched)
{
    const AssistantConversation chat = makeConversation();
    const AssistantMessage kept = repository->appendMessage(message(chat.id, "kept"));
    // One snapshot serves all four cases, because each of them has to leave the tree exactly as it
    // was found.
    const QMap<QString, QByteArray> before = treeOf(root);
    const struct {
        const char* what;
        FailingChatFileOperations::Step step;
        bool changeFails;
    } cases[] = {
        {"the copy", FailingChatFileOperations::Step::copy, false},
        {"the change", FailingChatFileOperations::Step::none, true},
        {"the record write", FailingChatFileOperations::Step::write, false},
        {"the exchange", FailingChatFileOperations::Step::exchange, false},
    };
    for (const auto& c : cases) {
        // For "the change" the step is none, so all file steps work and the only failure is the
        // exception thrown inside the callback.
        files->failing = c.step;
        // Matters only to the write case, where it limits the refusal to the chat's record and
        // lets other writes through.
        files->failingWritePath = "conversation.json";
        EXPECT_ANY_THROW(repository->mutateConversation(chat.id, [&](const QString& copy, AssistantConversation& record) {
            // Deletes a message from the copy, so a change that reached the live chat too early
            // would show up as a missing file in the comparison.
            QFile::remove(copy + "/messages/" + QFileInfo(repository->messageFileURL(kept)).fileName());
            record.title = "changed";
            if (c.changeFails)
                throw std::runtime_error("change failed");
        })) << c.what;
        // Covers the rest of the store as well as the chat, since the snapshot starts at root.
        EXPECT_EQ(treeOf(root), before) << c.what;
        EXPECT_TRUE(workingCopies().isEmpty()) << c.what;
    }
}

TEST_F(AssistantRepositoryTest, ARemovalThatFailsAfterTheSwapIsReportedAndSweptLater)
{
    const AssistantConversation chat = makeConversation();
    const AssistantMessage gone = repository->appendMessage(message(chat.id, "gone"));
    files->failing = FailingChatFileOperations::Step::removeTree;
    // Limits the refusal to working copies. After the swap the old version of the chat sits under
    // such a name, so the change takes effect and only the cleaning up fails.
    files->failingRemovePath = ".chat-mutation-";
    try {
        repository->deleteMessages(chat.id, {gone.id});
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        // The caller gets a case of its own, which tells "done, but something was left behind"
        // apart from a change that did not happen.
        EXPECT_EQ(error.errorCase(), Error::Case::deletionCleanupPending);
        EXPECT_EQ(error.message(), "The chat was updated, but a temporary local copy could not be removed. Reopen "
                                   "Quillmarsh to retry cleanup.");
        // The text is worked out when message() is called: the same error object answers in
        // Russian, then in Spanish, as the setting changes.
        UserDefaults::standard().setString("ui.language", "ru");
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Чат обновлён"))) << error.message().toStdString();
        UserDefaults::standard().setString("ui.language", "es");
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("El chat se actualizó"))) << error.message().toStdString();
        // The setting is shared by the whole process, so it is removed again before it can affect
        // other tests.
        UserDefaults::standard().remove("ui.language");
    }
    // The deletion itself went through: the live chat no longer has the message although an error
    // was reported.
    EXPECT_TRUE(repository->loadMessages(chat.id).empty());
    EXPECT_EQ(workingCopies().size(), 1);
    // Deleting the chat also passes through a working-copy name, so its refused removal adds a
    // second leftover to the first.
    EXPECT_EQ(failureOf([&] { repository->deleteConversation(chat.id); }), Error::Case::deletionCleanupPending);
    EXPECT_EQ(workingCopies().size(), 2);
    files->failing = FailingChatFileOperations::Step::none;
    // With removals working again, this listing sweeps both leftovers, bringing the count from 2
    // to 0. Neither of them is mistaken for a chat.
    EXPECT_TRUE(repository->listConversations().empty());
    EXPECT_TRUE(workingCopies().isEmpty());
}

TEST_F(AssistantRepositoryTest, AnswersLeftGeneratingByAnEarlierProcessReadAsInterrupted)
{
    const AssistantConversation chat = makeConversation("2026-02-01T00:00:00Z");
    AssistantMessage cut = message(chat.id, "half an ans", AssistantMessageRole::assistant);
    cut.status = AssistantMessageStatus::generating;
    cut.createdAt = at("2026-01-10T00:00:00Z");
    // Stored by the first store while still generating, and never finished: the state a process
    // leaves when it ends in the middle of an answer.
    cut = repository->appendMessage(cut);
    AssistantMessage explained = cut;
    // A new id and a cleared sequence make this a second message and not the first one over again.
    explained.id = QUuid::createUuid();
    explained.sequence = 0;
    // This answer already says why it stopped, and recovery must keep that reason and not replace
    // it with the general text.
    explained.errorMessage = "Generation stopped.";
    explained = repository->appendMessage(explained);

    auto next = openRepository();
    // The first listing performs the recovery. It must not count as activity, or old chats would
    // jump to the top of the list after a restart.
    EXPECT_EQ(next->listConversations().front().updatedAt, at("2026-02-01T00:00:00Z"));
    const auto recovered = next->loadMessages(chat.id);
    ASSERT_EQ(recovered.size(), 2u);
    EXPECT_EQ(recovered[0].status, AssistantMessageStatus::interrupted);
    EXPECT_EQ(recovered[0].errorMessage, "Generation was interrupted. You can retry.");
    // Only the status and the error text change; the part of the answer that had arrived is kept.
    EXPECT_EQ(recovered[0].text, "half an ans");
    EXPECT_EQ(recovered[1].errorMessage, "Generation stopped.");

    // An answer this process writes after its first listing is a live one.
    AssistantMessage live = message(chat.id, "", AssistantMessageRole::assistant);
    live.status = AssistantMessageStatus::generating;
    live = next->appendMessage(live);
    // A second listing must not run the recovery again, or it would mark an answer that this
    // process is still writing as interrupted.
    next->listConversations();
    // Also shows that the status is intact, because a checkpoint is ignored once a message has
    // stopped generating.
    next->checkpointGeneratingText(chat.id, live.id, "still going");
    EXPECT_EQ(next->loadMessages(chat.id).back().status, AssistantMessageStatus::generating);
    EXPECT_EQ(next->loadMessages(chat.id).back().text, "still going");
}

// A killed write leaves a whole copy of a record (a chat's messages are its
// user's words) that no later run removed.
TEST_F(AssistantRepositoryTest, TheTemporariesOfKilledWritesGoAtTheFirstListing)
{
    const AssistantConversation chat = makeConversation();
    const AssistantMessage kept = repository->appendMessage(message(chat.id, "kept"));
    const QString folder = repository->conversationFolder(chat.id);
    // One leftover beside each kind of file: the chat's record, a message, an attachment record
    // and the index of all chats.
    const QStringList leftovers{
        leftoversOfAKilledWriteIn(folder + "/conversation.json"),
        leftoversOfAKilledWriteIn(repository->messageFileURL(kept)),
        leftoversOfAKilledWriteIn(folder + "/attachments/" + QUuid::createUuid().toString(QUuid::WithoutBraces) + ".attachment.json"),
        leftoversOfAKilledWriteIn(root + "/conversations/index.json"),
    };
    // The order matters: the leftovers above exist before this store opens, and the one below is
    // made after it.
    auto next = openRepository();
    // Made after the store opened: a write of this run, which stays.
    const QString messages = QFileInfo(repository->messageFileURL(kept)).absolutePath();
    // The helper returns bare file names, so the folder is put in front to get a path.
    const QString current = messages + '/' + leftoversOfAKilledWrite(repository->messageFileURL(kept)).value(0);

    ASSERT_EQ(next->listConversations().size(), 1u);
    for (const QString& path : leftovers)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    // A sweep that went by name alone would remove this one too, and with it a write that may
    // still be in progress.
    EXPECT_TRUE(QFileInfo::exists(current));
    // The sweep leaves the real files alone: the message that had a leftover next to it still
    // loads.
    ASSERT_EQ(next->loadMessages(chat.id).size(), 1u);
    EXPECT_EQ(next->loadMessages(chat.id).front().text, "kept");
}

TEST_F(AssistantRepositoryTest, AFailedUpdateKeepsTheMessageAndADuplicateIdLoadsOnce)
{
    const AssistantConversation chat = makeConversation();
    AssistantMessage stored = repository->appendMessage(message(chat.id, "original"));
    AssistantMessage moved = stored;
    // The sequence is part of the file name, so going from 1 to 7 turns the update into a new file
    // plus the removal of the old one.
    moved.sequence = 7;
    moved.text = "moved";
    files->failing = FailingChatFileOperations::Step::write;
    files->failingWritePath = "/messages/";
    // The write has to come before the removal. In the opposite order, this refused write would
    // leave the message in neither file.
    EXPECT_ANY_THROW(repository->updateMessage(moved));
    files->failing = FailingChatFileOperations::Step::none;
    ASSERT_EQ(repository->loadMessages(chat.id).size(), 1u);
    EXPECT_EQ(repository->loadMessages(chat.id).front().text, "original");

    repository->updateMessage(moved);
    const QStringList names = QDir(repository->conversationFolder(chat.id) + "/messages").entryList(QDir::Files);
    // Once the write succeeds, the file numbered 1 is gone and only the one numbered 7 remains.
    EXPECT_EQ(names, QStringList({QFileInfo(repository->messageFileURL(moved)).fileName()}));

    // The old file put back, as a removal that failed would leave it, and
    // written earlier: the newer file wins, once.
    repository->writeMessageRecord(stored);
    const QString oldPath = repository->messageFileURL(stored);
    // A whole minute apart, so the outcome does not hang on how finely the file system records
    // times.
    const QDateTime earlier = QDateTime::currentDateTimeUtc().addSecs(-60);
    QFile oldFile(oldPath);
    // setFileTime needs an open file. ReadWrite keeps the contents, where WriteOnly alone would
    // empty the file.
    ASSERT_TRUE(oldFile.open(QIODevice::ReadWrite));
    oldFile.setFileTime(earlier, QFileDevice::FileModificationTime);
    oldFile.close();
    const auto loaded = repository->loadMessages(chat.id);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded.front().text, "moved");
}

TEST_F(AssistantRepositoryTest, ACorruptMessageFileIsSkippedKeptAndNotCounted)
{
    const AssistantConversation chat = makeConversation();
    repository->appendMessage(message(chat.id, "one"));
    const QString messages = repository->conversationFolder(chat.id) + "/messages/";
    // The name is well formed and claims number 9, so only the contents can rule the file out.
    const QString corrupt = messages + "000000000009-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + ".json";
    QFile file(corrupt);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A sequence has to be a whole number, and the other fields are absent too, so this does not
    // decode as a message.
    file.write("{\"sequence\": 9.5}");
    file.close();
    for (const char* ignored : {".hidden.json", "notes.txt"}) {
        QFile other(messages + ignored);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        // Both files hold a valid message, so it is their names, one hidden and one without the
        // .json ending, that keep them from loading.
        other.write(json::write(message(chat.id, "ignored").toJson()));
    }
    auto next = openRepository();
    EXPECT_EQ(next->loadMessages(chat.id).size(), 1u);
    // Had the 9 in the corrupt file's name been counted, this would be 10. Numbers come from
    // messages that can be read, here just number 1.
    EXPECT_EQ(next->appendMessage(message(chat.id, "two")).sequence, 2);
    EXPECT_TRUE(QFile::exists(corrupt));
}

// Research repository calls, counted, with the sources it has saved.
class FakeResearchOriginals : public ResearchOriginalStore {
public:
    // saveSource() appends without looking for duplicates, so the size is the number of saves and
    // shows whether an import reused a source.
    std::vector<ResearchSource> saved;
    QString originalFile;

    // Digest and text must both agree: the same file with differently extracted text counts as
    // another source. No match tells the import to save a new one.
    std::optional<ResearchSource> sourceForOriginal(const QString& digest, const QString& text) override
    {
        for (const ResearchSource& source : saved) {
            if (source.originalDigest == digest && source.text == text)
                return source;
        }
        return std::nullopt;
    }
    // Writes nothing to disk. It only makes up a path under originals/, from the source's id, for
    // the import to record.
    QString saveOriginal(const QString&, const QUuid& id, const QString&) override
    {
        return "originals/" + id.toString(QUuid::WithoutBraces).toUpper() + ".png";
    }
    void saveSource(const ResearchSource& source) override { saved.push_back(source); }
    std::optional<QString> originalURL(const ResearchSource&) override { return originalFile; }
};

class AssistantAttachmentsTest : public AssistantRepositoryFixture {
protected:
    // The base class is built first, so the repository is already open when this initialiser
    // creates the chat in it.
    AssistantConversation chat = makeConversation();

    // Builds an attachment that imports as it stands, given a valid path. Tests then spoil one
    // field, so that a refusal can be traced to that field.
    AssistantPreparedAttachment prepared(const QString& textPath, const QString& text = "extracted")
    {
        AssistantPreparedAttachment out;
        out.attachment.conversationID = chat.id;
        out.attachment.displayName = "notes.txt";
        out.attachment.sha256 = QString(64, QLatin1Char('b'));
        out.attachment.extractedTextRelativePath = textPath;
        out.attachment.createdAt = at("2026-01-03T00:00:00Z");
        out.attachment.note = "Text extracted locally.";
        out.extractedText = text;
        return out;
    }

    // The source repeats the attachment's digest and text, because the import refuses a pair that
    // disagrees. Each call makes a new source id, so equal ids after two imports mean that a
    // source was reused.
    AssistantPreparedAttachment withResearch(const QString& textPath)
    {
        AssistantPreparedAttachment out = prepared(textPath);
        ResearchSource source;
        source.id = QUuid::createUuid();
        source.text = out.extractedText;
        source.originalDigest = out.attachment.sha256;
        out.researchSource = source;
        // No file is created at this path; the fake's saveOriginal() ignores its path argument.
        out.researchOriginalURL = home.path() + "/notes.txt";
        return out;
    }
};

TEST_F(AssistantAttachmentsTest, PathsThatLeaveTheFolderOrPassALinkAreRefusedAndTouchNothing)
{
    QTemporaryDir outside;
    const QString attachments = repository->conversationFolder(chat.id) + "/attachments";
    // A link inside the attachments folder that leads out of it. A path through it has no ".." and
    // would pass a check of the text alone.
    ASSERT_EQ(::symlink(QFile::encodeName(outside.path()).constData(),
                        QFile::encodeName(attachments + "/link").constData()),
              0);
    QFile victim(outside.path() + "/x.txt");
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    victim.write("keep");
    victim.close();
    // The first path climbs out directly, the second goes down one level and up two, the third
    // passes the link, and the empty one names no file at all.
    for (const QString& path : {QString("../x.txt"), QString("a/../../x.txt"), QString("link/x.txt"), QString("")}) {
        EXPECT_EQ(failureOf([&] { repository->importAttachment(prepared(path), nullptr); }),
                  Error::Case::invalidRelativePath)
            << path.toStdString();
    }
    AssistantPreparedAttachment image = prepared("ok.txt");
    // The text path is fine and only the image path is bad. Both have to be checked before the
    // first write, or ok.txt would already exist when the import fails.
    image.attachment.imageRelativePath = "link/x.txt";
    EXPECT_EQ(failureOf([&] { repository->importAttachment(image, nullptr); }), Error::Case::invalidRelativePath);
    EXPECT_FALSE(QFile::exists(attachments + "/ok.txt"));
    // This is where "../x.txt" would land, counted from the attachments folder.
    EXPECT_FALSE(QFile::exists(repository->conversationFolder(chat.id) + "/x.txt"));
    ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
    EXPECT_EQ(victim.readAll(), "keep");
    // The file outside keeps its contents and gains no neighbours, so nothing was written through
    // the link.
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::Files), QStringList({"x.txt"}));

    // A record that points through the link loads and deletes nothing.
    AssistantAttachment planted = prepared("link/x.txt").attachment;
    // Written straight to disk, past the checks of the import, so loading and deleting have to
    // check the stored path for themselves.
    repository->writeJSON(planted.toJson(), repository->attachmentRecordURL(chat.id, planted.id));
    EXPECT_EQ(failureOf([&] { repository->loadAttachment(chat.id, planted.id); }), Error::Case::invalidRelativePath);
    EXPECT_EQ(failureOf([&] { repository->deleteAttachment(chat.id, planted.id); }), Error::Case::invalidRelativePath);
    EXPECT_TRUE(victim.exists());
    planted.imageRelativePath = "link/x.txt";
    // A bad image path is answered with no value here, where loading and deleting throw.
    EXPECT_FALSE(repository->imageFileURL(planted).has_value());
}

TEST_F(AssistantAttachmentsTest, ImportsLoadsAndDeletesAttachmentsWithTheirFiles)
{
    const AssistantAttachment first = repository->importAttachment(prepared("shared.txt", "shared text"), nullptr);
    // Two records now name the same text file, so deleting one of them must not take the file from
    // the other.
    const AssistantAttachment second = repository->importAttachment(prepared("shared.txt", "shared text"), nullptr);
    AssistantPreparedAttachment withImage = prepared("own.txt");
    withImage.attachment.kind = AssistantAttachmentKind::imageOCR;
    withImage.attachment.imageRelativePath = "own.image.png";
    QFile image(home.path() + "/photo.png");
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    image.write("PNG");
    image.close();
    withImage.sourceImageURL = image.fileName();
    const AssistantAttachment third = repository->importAttachment(withImage, nullptr);
    const QString attachments = repository->conversationFolder(chat.id) + "/attachments/";
    // The stored copy is private whatever mode the source image had.
    EXPECT_EQ(modeOf(attachments + "own.image.png"), 0600u);
    EXPECT_EQ(repository->imageFileURL(third), attachments + "own.image.png");
    EXPECT_EQ(repository->loadAttachment(chat.id, first.id).extractedText, "shared text");
    EXPECT_EQ(repository->loadAttachments(chat.id).size(), 3u);

    AssistantMessage carrying = message(chat.id, "see these");
    // The first id appears twice on purpose: deleting that attachment has to remove both
    // occurrences, not just the one found first.
    carrying.attachmentIDs = {first.id, third.id, first.id};
    carrying = repository->appendMessage(carrying);
    AssistantMessage other = message(chat.id, "and again");
    other.attachmentIDs = {first.id};
    other = repository->appendMessage(other);

    repository->deleteAttachment(chat.id, first.id);
    // The second attachment still refers to this file, so it stays.
    EXPECT_TRUE(QFile::exists(attachments + "shared.txt"));
    const auto messages = repository->loadMessages(chat.id);
    // The list of first, third, first is left with the third alone.
    EXPECT_EQ(messages[0].attachmentIDs, std::vector<QUuid>{third.id});
    EXPECT_TRUE(messages[1].attachmentIDs.empty());
    repository->deleteAttachment(chat.id, second.id);
    // With the second attachment gone no record refers to the text any more, so the file goes as
    // well.
    EXPECT_FALSE(QFile::exists(attachments + "shared.txt"));
    repository->deleteAttachment(chat.id, third.id);
    // The third had a record, a text and an image, and an empty folder shows that all of them were
    // removed.
    EXPECT_TRUE(QDir(attachments).isEmpty());
    // Unlike deleting a chat, deleting an attachment a second time is an error.
    EXPECT_EQ(failureOf([&] { repository->deleteAttachment(chat.id, third.id); }), Error::Case::attachmentNotFound);

    // A record whose text is gone is left out of the list but fails to load.
    const AssistantAttachment orphan = repository->importAttachment(prepared("lost.txt"), nullptr);
    QFile::remove(attachments + "lost.txt");
    EXPECT_TRUE(repository->loadAttachments(chat.id).empty());
    EXPECT_ANY_THROW(repository->loadAttachment(chat.id, orphan.id));
    // A chat that does not exist has no attachments to list, and asking for them does not throw.
    EXPECT_TRUE(repository->loadAttachments(QUuid::createUuid()).empty());
}

TEST_F(AssistantAttachmentsTest, AResearchAttachmentIsCheckedAndSharesOneSource)
{
    FakeResearchOriginals research;
    AssistantPreparedAttachment otherDigest = withResearch("a.txt");
    // Each of the three spoils one thing: here the digest of the original, next a source that
    // already has a stored original, and last a text unlike the extracted one.
    otherDigest.researchSource->originalDigest = QString(64, QLatin1Char('c'));
    AssistantPreparedAttachment alreadySaved = withResearch("a.txt");
    alreadySaved.researchSource->originalRelativePath = "originals/x.pdf";
    AssistantPreparedAttachment otherText = withResearch("a.txt");
    otherText.researchSource->text = "something else";
    for (const AssistantPreparedAttachment& bad : {otherDigest, alreadySaved, otherText}) {
        try {
            repository->importAttachment(bad, &research);
            ADD_FAILURE() << "imported";
        } catch (const ResearchFailure& failure) {
            EXPECT_EQ(failure.message(),
                      "The attachment does not match its research source. Import the original again.");
        }
    }
    // The checks come before any saving, so a refused import leaves neither a source in research
    // nor a file in the chat.
    EXPECT_TRUE(research.saved.empty());
    EXPECT_TRUE(QDir(repository->conversationFolder(chat.id) + "/attachments").isEmpty());

    const AssistantAttachment first = repository->importAttachment(withResearch("a.txt"), &research);
    // Has its own file name and source id but the same digest and text, so the lookup finds the
    // source saved by the first import.
    const AssistantAttachment second = repository->importAttachment(withResearch("b.txt"), &research);
    ASSERT_EQ(research.saved.size(), 1u);
    EXPECT_EQ(first.researchSourceID, research.saved.front().id);
    // The attachment carries the id of the saved source and not the one it was prepared with.
    EXPECT_EQ(second.researchSourceID, research.saved.front().id);
    EXPECT_TRUE(research.saved.front().originalRelativePath->startsWith("originals/"));

    // Deleting a research attachment of the chat drops its research links.
    AssistantConversation record = repository->listConversations().front();
    // One link belongs to the attachment and the other to something else, so deleting the
    // attachment should bring the two down to one.
    record.researchSourceIDs = std::vector<QUuid>{*first.researchSourceID, QUuid::createUuid()};
    record.researchDossierID = QUuid::createUuid();
    record.researchMode = AssistantResearchMode::analyze;
    repository->saveConversation(record);
    repository->deleteAttachment(chat.id, first.id);
    const AssistantConversation after = repository->listConversations().front();
    EXPECT_EQ(after.researchSourceIDs->size(), 1u);
    EXPECT_FALSE(after.researchDossierID.has_value());
    // The mode goes back to automatic here, whereas clearing a chat leaves it with no mode.
    EXPECT_EQ(after.researchMode, AssistantResearchMode::automatic);
}

TEST_F(AssistantRepositoryTest, PerformHandsTheOutcomeBackOnTheReceiversThread)
{
    const AssistantConversation chat = makeConversation();
    QObject receiver;
    std::optional<std::size_t> count;
    bool failedWithNotFound = false;
    // This form passes on the operation's result, and the one below, for an operation that returns
    // nothing, passes on only the error.
    repository->perform<std::size_t>(
        [](AssistantRepository& store) { return store.listConversations().size(); }, &receiver,
        [&](std::optional<std::size_t> result, std::exception_ptr) {
            EXPECT_EQ(QThread::currentThread(), receiver.thread());
            count = result;
        });
    // The record was never stored, so saving it fails. The exception has to be carried over to the
    // callback, which rethrows it to look at its case.
    repository->perform(
        [&](AssistantRepository& store) { store.saveConversation(AssistantConversation()); }, &receiver,
        [&](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const Error& failure) {
                failedWithNotFound = failure.errorCase() == Error::Case::conversationNotFound;
            } catch (...) {
            }
        });
    // The outcomes are delivered through the event loop, so the test has to keep it running and
    // cannot simply block until they arrive.
    ASSERT_TRUE(QM_PUMP_UNTIL(count.has_value() && failedWithNotFound));
    EXPECT_EQ(*count, 1u);
    (void)chat;
}

} // namespace
} // namespace qm::test

namespace qm::test {
namespace {

// The research repository itself behind the import: the same document
// imported twice is one research source, and an image attachment keeps the
// original the research repository saved.
TEST_F(AssistantAttachmentsTest, TheResearchRepositoryKeepsOneSourceForOneDocument)
{
    ResearchRepository research(home.path() + "/research/v1");
    research.prepareStorage();
    // An adapter that lets the import use the real research repository through the same interface
    // as the fake above.
    ResearchRepositoryOriginals originals(research);
    const QByteArray document = "PNG-like bytes of a scanned page";
    QFile original(home.path() + "/scan.png");
    ASSERT_TRUE(original.open(QIODevice::WriteOnly));
    original.write(document);
    original.close();
    const QString sha256 = QString::fromLatin1(QCryptographicHash::hash(document, QCryptographicHash::Sha256).toHex());

    // The two scans differ in file names and source ids but agree in text and original digest, the
    // pair by which a source is recognised.
    const auto preparedScan = [&](const QString& name) {
        AssistantPreparedAttachment out = prepared(name + ".txt", "recognised text");
        out.attachment.kind = AssistantAttachmentKind::imageOCR;
        out.attachment.sha256 = sha256;
        // No source image is given, so the bytes of this file have to come from the original that
        // the research repository keeps.
        out.attachment.imageRelativePath = name + ".image.png";
        ResearchSource source;
        source.id = QUuid::createUuid();
        source.displayName = "scan.png";
        source.text = out.extractedText;
        // This digest is taken over the text in UTF-8, while originalDigest is over the bytes of
        // the file and must equal the attachment's sha256.
        source.digest = QString::fromLatin1(
            QCryptographicHash::hash(source.text.toUtf8(), QCryptographicHash::Sha256).toHex());
        source.originalDigest = sha256;
        out.researchSource = source;
        out.researchOriginalURL = original.fileName();
        return out;
    };
    const AssistantAttachment first = repository->importAttachment(preparedScan("A"), &originals);
    const AssistantAttachment second = repository->importAttachment(preparedScan("B"), &originals);
    EXPECT_EQ(research.loadAll().sources.size(), 1u);
    ASSERT_TRUE(first.researchSourceID.has_value());
    // Each scan was prepared with its own source id, so equal ids show that the second import took
    // over the first one's source.
    EXPECT_EQ(first.researchSourceID, second.researchSourceID);
    const auto image = repository->imageFileURL(second);
    ASSERT_TRUE(image.has_value());
    QFile kept(*image);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Checks the second import, the one that saved no new source: its image still holds the full
    // bytes of the document.
    EXPECT_EQ(kept.readAll(), document);
}

} // namespace
} // namespace qm::test
