// SPDX-License-Identifier: GPL-3.0-or-later
// The engine over llama.cpp and the tiny model when the installed file is
// damaged or replaced after it was installed: the load fails with the
// damaged-file sentence, the load's reservation and permit are given back,
// and once the file is whole again the next request loads it and answers.
#include "llm/LlamaCppRuntime.h"
#include "llm/MLXEngine.h"
#include "llm/MLXError.h"
#include "llm/TinyGgufModel.h"
#include "resources/LocalResourceCoordinator.h"
#include "resources/LocalResourceEnvironment.h"
#include "support/EventLoop.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

constexpr quint64 gib = 1024ull * 1024 * 1024;
const QString damagedSentence = u"The local AI model file could not be loaded: it is damaged or incomplete."_qs;
const QString missingSentence = u"The local AI model file could not be loaded: it is missing."_qs;

QByteArray readAll(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The answer, or the failure's sentence.
QString outcomeOf(QFuture<QString> future)
{
    EXPECT_TRUE(QM_PUMP_UNTIL(future.isFinished()));
    try {
        return future.result();
    } catch (const MLXError& error) {
        return error.message();
    }
}

class DamagedModelFileTest : public ::testing::Test {
protected:
    DamagedModelFileTest()
    {
        EXPECT_GT(test::writeTinyGgufModel(path, {QString::fromUtf8(test::chatMlTemplate)}), 0);
        whole = readAll(path);
        LocalResourceEnvironment machine;
        machine.physicalMemoryBytes = 32 * gib;
        resources = LocalResourceCoordinator::create(LocalComputeCoordinator::create(), machine);
        MLXEngineDependencies deps;
        deps.runtime = std::make_shared<LlamaCppRuntime>(1);
        deps.resources = resources;
        deps.limits = [] { return ResourceLimits{24 * gib}; };
        deps.installedFile = [this](const LanguageModelPack&) { return std::optional<QString>(path); };
        engine = std::make_unique<MLXEngine>(std::move(deps));
    }
    ~DamagedModelFileTest() override
    {
        QFuture<void> drained = engine->shutdown();
        EXPECT_TRUE(QM_PUMP_UNTIL(drained.isFinished()));
    }

    QString ask()
    {
        ChatRequest request;
        request.prompt = u"Hello"_qs;
        request.maxTokens = 4;
        request.temperature = 0.0f;
        return outcomeOf(engine->generateChat(std::move(request)));
    }
    void unload()
    {
        engine->unload();
        ASSERT_TRUE(QM_PUMP_UNTIL(!engine->loadedModel()));
    }
    // Nothing loaded and nothing held in the budget for a load.
    void expectNothingHeld()
    {
        EXPECT_EQ(engine->loadedModel(), std::nullopt);
        EXPECT_EQ(resources->totals().residentUnifiedBytes, 0u);
        EXPECT_EQ(resources->totals().reservedLoadBytes, 0u);
    }

    QTemporaryDir folder;
    QString path = folder.filePath(u"model.gguf"_qs);
    QByteArray whole;
    std::shared_ptr<LocalResourceCoordinator> resources;
    std::unique_ptr<MLXEngine> engine;
};

TEST_F(DamagedModelFileTest, ADamagedOrReplacedFileFailsWithItsSentenceAndTheNextRequestStartsClean)
{
    ASSERT_NE(ask(), damagedSentence);
    ASSERT_TRUE(engine->loadedModel());

    // Each damage is done to the installed file after the engine let the
    // model go, as its idle unload does; the loaded model is never touched.
    const QByteArray page = "<html><body>Service unavailable</body></html>";
    QByteArray badMagic = whole;
    badMagic.replace(0, 4, "GGUX");
    // One byte changed inside the first metadata entry, a key length of
    // 2^62 bytes, and tensor counts the file cannot hold: llama.cpp's reader
    // trusts these figures, so they are refused before it sees them or it
    // fails on its own without stopping the process.
    QByteArray oneByte = whole;
    oneByte[40] = char(0xff);
    QByteArray hugeKey = whole;
    hugeKey.replace(24, 8, QByteArray("\x00\x00\x00\x00\x00\x00\x00\x40", 8));
    QByteArray tooManyTensors = whole;
    tooManyTensors.replace(8, 8, QByteArray("\x00\x00\x00\x00\x00\x01\x00\x00", 8));
    for (const QByteArray& damaged :
         {whole.left(whole.size() / 2), page, badMagic, oneByte, hugeKey, tooManyTensors, whole.left(30)}) {
        unload();
        write(path, damaged);
        EXPECT_EQ(ask(), damagedSentence);
        expectNothingHeld();
        // Asked again, the engine tries the file again instead of keeping
        // the failure, and fails the same way.
        EXPECT_EQ(ask(), damagedSentence);
        expectNothingHeld();

        write(path, whole);
        EXPECT_NE(ask(), damagedSentence);
        EXPECT_TRUE(engine->loadedModel());
    }
}

TEST_F(DamagedModelFileTest, AFileThatIsNotThereReadsAsMissingAndItsReturnLoads)
{
    ASSERT_NE(ask(), damagedSentence);
    unload();
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(ask(), missingSentence);
    expectNothingHeld();
    // A link that leads nowhere is no file either.
    ASSERT_TRUE(QFile::link(folder.filePath(u"gone.gguf"_qs), path));
    EXPECT_EQ(ask(), missingSentence);
    expectNothingHeld();

    ASSERT_TRUE(QFile::remove(path));
    write(path, whole);
    const QString answer = ask();
    EXPECT_NE(answer, missingSentence);
    EXPECT_NE(answer, damagedSentence);
    EXPECT_TRUE(engine->loadedModel());
}

TEST_F(DamagedModelFileTest, AFileReplacedWhileTheModelIsLoadedLeavesTheLoadedModelAnswering)
{
    ASSERT_NE(ask(), damagedSentence);
    // Replaced as an installer replaces a file: a new file moved over it.
    const QString replacement = folder.filePath(u"replacement.gguf"_qs);
    write(replacement, whole.left(whole.size() / 3));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(replacement, path));
    EXPECT_NE(ask(), damagedSentence);
    EXPECT_TRUE(engine->loadedModel());

    unload();
    EXPECT_EQ(ask(), damagedSentence);
    expectNothingHeld();
}

} // namespace
} // namespace qm
