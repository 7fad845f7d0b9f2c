// SPDX-License-Identifier: GPL-3.0-or-later
// Opt-in: translations by a real pinned model. QM_WHISPER_MODEL_DIR names the
// folder of real model files; when it holds one of the pinned GGUF files, the
// live client turns a German paragraph into English and a 30-cue SRT file
// into a well-formed English one, through the engine and llama.cpp.
#include "translation/TranslationWiring.h"

#include "core/AppContext.h"
#include "core/settings/SettingsKeys.h"
#include "llm/MeetingAssistant.h"
#include "llm/Admission.h"
#include "llm/LlamaCppRuntime.h"
#include "llm/LlmModule.h"
#include "llm/MLXEngine.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/OnWorker.h"
#include "support/models/PinnedLanguageModel.h"
#include "translation/engine/EngineServices.h"
#include "translation/engine/SubtitleBatches.h"
#include "translation/engine/SubtitleDocuments.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

QString germanSrt()
{
    const QStringList lines = {u"Guten Morgen."_qs, u"Wie geht es dir?"_qs, u"Mir geht es gut, danke."_qs,
                               u"Das Wetter ist heute schön."_qs, u"Wir gehen in den Park."_qs};
    QStringList blocks;
    for (int i = 1; i <= 30; ++i)
        blocks.append(u"%1\n00:00:%2,000 --> 00:00:%3,500\n%4"_qs.arg(i)
                          .arg(i, 2, 10, QChar(u'0'))
                          .arg(i, 2, 10, QChar(u'0'))
                          .arg(lines[(i - 1) % lines.size()]));
    return blocks.join(u"\n\n"_qs) + u'\n';
}

TEST(TranslationRealModelTest, GermanTextAndSubtitlesBecomeEnglish)
{
    const QString folder = qEnvironmentVariable("QM_WHISPER_MODEL_DIR");
    const auto found = folder.isEmpty() ? std::nullopt : test::pinnedModelIn(QDir(folder));
    if (!found)
        GTEST_SKIP() << "skipped: set QM_WHISPER_MODEL_DIR to a folder holding a pinned GGUF model to run it";
    const auto [model, path] = *found;
    const Admission admission = Admission::evaluate(model, ResourceLimits::current());
    if (!admission.isAllowed)
        GTEST_SKIP() << "skipped: " << admission.message.toStdString();

    MLXEngine engine(test::realEngineOver(path));
    SettingsKeys::builtinLLMModelRaw.write(UserDefaults::standard(), BuiltinModels::id(model));
    SettingsKeys::assistantThinking.write(UserDefaults::standard(), false);
    AppContext context;
    MeetingAssistant brief(engine, UserDefaults::standard());
    wireTranslation(context, LlmModule{engine, {}, brief});

    const auto [text, subtitles] = test::onWorker([] {
        const TranslationClient client = TranslationClient::live();
        const TranslationClient::Server server = *client.detectServer();
        const QString english = client.translate(
            u"Guten Morgen! Heute scheint die Sonne, und wir gehen zusammen in den Park spazieren."_qs, u"de"_qs,
            u"en"_qs, server, false, TranslationClient::Style::natural, {});
        TranslationEngine::SubtitleRequest request;
        request.document = germanSrt();
        request.sourceLanguage = u"de"_qs;
        request.targetLanguage = u"en"_qs;
        request.server = server;
        return std::pair(english, TranslationEngine::translateSubtitleBatches(request, {}));
    });
    EXPECT_TRUE(text.toLower().contains(u"morning"_qs) || text.toLower().contains(u"park"_qs)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"Heute"_qs)) << text.toStdString();

    const TranslationEngine::SubtitleDocument source = TranslationEngine::parseSubtitleDocument(germanSrt());
    const TranslationEngine::SubtitleDocument written =
        TranslationEngine::parseSubtitleDocument(subtitles.translation);
    ASSERT_EQ(written.cues.size(), 30u) << subtitles.translation.toStdString();
    for (size_t i = 0; i < written.cues.size(); ++i) {
        EXPECT_EQ(written.cues[i].index, source.cues[i].index);
        EXPECT_EQ(written.cues[i].timecode, source.cues[i].timecode);
    }
    EXPECT_LT(subtitles.failedChunks.size(), 15u);

    QFuture<void> drained = engine.shutdown();
    ASSERT_TRUE(test::pumpUntil([&] { return drained.isFinished(); }));
    TranslationEngine::EngineServices::install({});
    TranslationClient::setCurrent(TranslationClient::live());
}

} // namespace
} // namespace qm
