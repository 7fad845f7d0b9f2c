// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/repository/AssistantRepository.h"
#include "assistant/repository/LinuxChatFileOperations.h"

#include <QDateTime>
#include <QDir>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace qm::test {

// The chat store's file steps, any of which a test can make fail.
class FailingChatFileOperations : public ChatFileOperations {
public:
    // The copy and exchange steps fail whatever the paths; removeTree and write are narrowed by
    // the path filters below.
    enum class Step { none, copy, exchange, removeTree, write };

    // Read at every call, so a test can turn a failure on and off while an open store keeps using
    // the same object.
    Step failing = Step::none;
    // Only writes to a path containing this fail (all writes when empty).
    QString failingWritePath;
    // Only removals of paths containing this fail.
    QString failingRemovePath;
    // What a failing write throws; none: its own words, "write refused".
    std::exception_ptr writeFailure;

    void copyTree(const QString& from, const QString& to) override
    {
        fail(Step::copy);
        m_real.copyTree(from, to);
    }
    void removeTree(const QString& path) override
    {
        // An empty failingRemovePath matches every path, as contains("") is true. The throw comes
        // before the real removal, so the tree stays whole on disk.
        if (failing == Step::removeTree && path.contains(failingRemovePath))
            throw std::runtime_error("removal refused");
        m_real.removeTree(path);
    }
    void exchange(const QString& first, const QString& second) override
    {
        fail(Step::exchange);
        m_real.exchange(first, second);
    }
    void write(const QString& path, const QByteArray& contents) override
    {
        // Throws before m_real is reached, so a refused write leaves no partial file of its own.
        if (failing == Step::write && path.contains(failingWritePath)) {
            if (writeFailure)
                std::rethrow_exception(writeFailure);
            throw std::runtime_error("write refused");
        }
        m_real.write(path, contents);
    }

private:
    // Called ahead of the real step, so a refused copy or exchange has changed nothing on disk.
    void fail(Step step) const
    {
        if (failing == step)
            throw std::runtime_error("step refused");
    }
    LinuxChatFileOperations m_real;
};

class AssistantRepositoryFixture : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the folder is removed only after the repository that
    // works in it is gone.
    QTemporaryDir home;
    QString root = home.path() + "/assistant/v1";
    std::shared_ptr<FailingChatFileOperations> files = std::make_shared<FailingChatFileOperations>();
    QDateTime clock = QDateTime::fromString("2026-03-01T10:00:00Z", Qt::ISODate);

    // A store as one process has it; a second call is the next process.
    std::unique_ptr<AssistantRepository> openRepository()
    {
        AssistantRepository::Options options;
        options.root = root;
        options.files = files;
        // Reads the member at each call, so a test that sets clock moves the time of stores that
        // are already open.
        options.now = [this] { return clock; };
        return std::make_unique<AssistantRepository>(std::move(options));
    }

    // Must stay below root, files and clock: members are initialised in declaration order, and
    // openRepository() uses them.
    std::unique_ptr<AssistantRepository> repository = openRepository();

    static QDateTime at(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate); }

    // Both dates lie before clock, so a record stamped with the current time can be told from one
    // left alone.
    AssistantConversation makeConversation(const char* updatedAt = "2026-02-01T00:00:00Z")
    {
        AssistantConversation conversation;
        conversation.createdAt = at("2026-01-01T00:00:00Z");
        conversation.updatedAt = at(updatedAt);
        return repository->createConversation(conversation);
    }

    static AssistantMessage message(const QUuid& conversationID, const QString& text,
                                    AssistantMessageRole role = AssistantMessageRole::user)
    {
        AssistantMessage m;
        m.conversationID = conversationID;
        m.text = text;
        m.role = role;
        m.createdAt = at("2026-01-15T00:00:00Z");
        return m;
    }

    // Every file under `folder` with its bytes, by relative path.
    static QMap<QString, QByteArray> treeOf(const QString& folder)
    {
        QMap<QString, QByteArray> tree;
        QDir base(folder);
        std::function<void(const QString&)> walk = [&](const QString& path) {
            // Hidden entries have to be listed: working copies start with a dot, and one left
            // behind would otherwise go unnoticed in a comparison.
            for (const QFileInfo& entry : QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
                // Links to folders are not walked into, which keeps the walk inside `folder` and
                // free of loops.
                if (entry.isDir() && !entry.isSymLink()) {
                    tree.insert(base.relativeFilePath(entry.filePath()) + "/", {});
                    walk(entry.filePath());
                } else {
                    QFile file(entry.filePath());
                    file.open(QIODevice::ReadOnly);
                    tree.insert(base.relativeFilePath(entry.filePath()), file.readAll());
                }
            }
        };
        walk(folder);
        return tree;
    }

    QStringList workingCopies() const
    {
        // Without the Hidden flag QDir would leave out these dot names and the list would be empty
        // whatever is on disk.
        return QDir(root + "/conversations").entryList({".chat-mutation-*"}, QDir::AllEntries | QDir::Hidden);
    }
};

} // namespace qm::test
