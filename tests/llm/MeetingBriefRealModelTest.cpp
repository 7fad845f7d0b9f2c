// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/SettingsKeys.h"
#include "llm/BuiltinModel.h"
#include "llm/MLXEngine.h"
#include "llm/MeetingAssistant.h"
#include "models/LanguageModelPacks.h"
#include "platform/InMemoryUserDefaults.h"
#include "support/EventLoop.h"
#include "support/models/PinnedLanguageModel.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <chrono>

namespace qm {
namespace {

const QString russianTranscript =
    u"[Speaker A] Доброе утро. Сегодня обсуждаем запуск новой версии приложения.\n"
    u"[Speaker B] Тестирование закончится в среду, потом исправим последние ошибки.\n"
    u"[Speaker A] Тогда выпускаем версию в пятницу, двадцатого числа. Все согласны?\n"
    u"[Speaker B] Да, согласен. Я подготовлю заметки к выпуску до четверга.\n"
    u"[Speaker A] Хорошо. Марина напишет пользователям письмо о новых функциях."_qs;

// With the pinned smallest model in the real-model folder (QM_WHISPER_MODEL_DIR
// holding Qwen3.5-2B-Q4_K_M.gguf), a Russian transcript with the interface in
// Russian gets a Russian brief made of the four sections it asks for.
TEST(MeetingBriefRealModelTest, ARussianTranscriptGetsARussianBriefWithFourHeadings)
{
    const LanguageModelPack& pack = *BuiltinModels::pack(BuiltinModel::gemma4E2B4Bit);
    // Nothing but the pinned file, checked by its size and digest, reaches the loader.
    const QString folder = qEnvironmentVariable("QM_WHISPER_MODEL_DIR");
    const QString file = QDir(folder).filePath(pack.fileName);
    if (folder.isEmpty() || !test::matchesItsPin(file, pack))
        GTEST_SKIP() << "skipped: set QM_WHISPER_MODEL_DIR to a folder holding the pinned "
                     << pack.fileName.toStdString() << " to run it";

    MLXEngine engine(test::realEngineOver(file));
    InMemoryUserDefaults defaults;
    defaults.setString(SettingsKeys::uiLanguageRaw.name(), u"ru"_qs);
    MeetingAssistant assistant(engine, defaults);

    assistant.summarize(russianTranscript, u"Планёрка"_qs);
    ASSERT_TRUE(QM_PUMP_UNTIL(assistant.state() != MeetingAssistant::State::working, std::chrono::minutes(10)));
    ASSERT_EQ(assistant.state(), MeetingAssistant::State::done) << assistant.failureMessage().toStdString();
    const QString brief = assistant.result();
    EXPECT_EQ(brief.count(QRegularExpression(u"(^|\\n)## "_qs)), 4) << brief.toStdString();
    const qsizetype cyrillic = brief.count(QRegularExpression(u"\\p{Cyrillic}"_qs));
    const qsizetype latin = brief.count(QRegularExpression(u"[A-Za-z]"_qs));
    EXPECT_GT(cyrillic, 4 * latin) << brief.toStdString();
    QFuture<void> drained = engine.shutdown();
    ASSERT_TRUE(QM_PUMP_UNTIL(drained.isFinished()));
}

} // namespace
} // namespace qm
