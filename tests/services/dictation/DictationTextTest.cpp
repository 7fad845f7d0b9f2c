// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/dictation/DictationTextPipeline.h"
#include "services/dictation/DictationTray.h"
#include "services/dictation/SpokenPunctuation.h"

#include "support/fakes/FakeTranscriptionControl.h"
#include "core/roles/PasteControl.h"
#include "core/roles/ProductHealthControl.h"
#include "core/roles/TextTranslationControl.h"
#include "core/settings/SettingsKeys.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/desktop/InMemorySystemSounds.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace qm {
namespace {

using Sound = SystemSounds::Sound;

TEST(SpokenPunctuationTest, ReplacesWholePhrasesInEveryLanguage)
{
    struct Case {
        const char* said;
        const char* written;
    };
    const Case cases[] = {
        {"Hello comma world", "Hello comma world"}, // no English comma entry
        {"привет запятая мир", "привет, мир"},
        {"first New Line second", "first \nsecond"}, // the space before the break stays
        {"first NEW LINE second", "first \nsecond"},
        {"newline bulletin semicolons", "newline bulletin semicolons"},
        {"bullet point milk", "• milk"},
        {"a bullet point milk", "a \n• milk"},
        {"раз точка с запятой два", "раз; два"},
        {"new paragraph hello", "hello"},
        {"wow exclamation mark", "wow!"},
        {"one\t\t two  full stop", "one two."},
        {"hola punto y coma adiós", "hola; adiós"},
        {"open quote hi close quote", "« hi »"},
        {"signo de interrogacion", "?"},
        {"НОВЫЙ АБЗАЦ текст", "текст"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(applySpokenPunctuation(QString::fromUtf8(c.said)), QString::fromUtf8(c.written)) << c.said;
}

struct FakePaste final : PasteControl {
    PasteResult pasteIntoFrontApp(const QString& text) override
    {
        pasted.append(text);
        return result;
    }
    PasteResult result = PasteResult::pasting;
    QStringList pasted;
};

struct FakeHealth final : ProductHealthControl {
    void start() override {}
    void recordTelemetryEvent(const QString& name, const QMap<QString, double>& numbers,
                              const QMap<QString, QString>& tags) override
    {
        events.append(name);
        lastNumbers = numbers;
        lastTags = tags;
    }
    void reportTaskSucceeded(FeedbackContext context) override { succeeded.push_back(context); }
    void reportModelReady() override {}
    void reportOperationFailure(FeedbackContext context, FeedbackErrorCode code) override
    {
        failures.push_back({context, code});
    }
    QStringList events;
    QMap<QString, double> lastNumbers;
    QMap<QString, QString> lastTags;
    std::vector<FeedbackContext> succeeded;
    std::vector<std::pair<FeedbackContext, FeedbackErrorCode>> failures;
};

struct FakeClient final : TextTranslationControl {
    std::optional<QString> translate(const QString& text, const std::optional<QString>& source, const QString& target,
                                     std::stop_token) override
    {
        calls.append(text + QStringLiteral("→") + target);
        lastSource = source;
        if (fails)
            throw std::runtime_error("server went away");
        return answer;
    }
    std::optional<QString> answer;
    bool fails = false;
    QStringList calls;
    std::optional<QString> lastSource;
};

struct DictationPipelineTest : ::testing::Test {
    DictationPipelineTest()
    {
        DictationTextPipeline::Dependencies deps;
        deps.defaults = &defaults;
        deps.transcription = notes;
        deps.paste = paste;
        deps.productHealth = health;
        deps.sounds = sounds;
        deps.translationClient = client;
        deps.tray = &tray;
        deps.systemTranslate = [this](const QString&, const std::optional<QString>&, const QString&,
                                      std::stop_token) -> QString {
            ++systemCalls;
            throw std::runtime_error("Translation is not available on this computer.");
        };
        deps.copyToClipboard = [this](const QString& text) { clipboard = text; };
        deps.notify = [this](const QString& title, const QString& body) { notices.append(title + u'|' + body); };
        pipeline.emplace(std::move(deps));
    }

    // The road after recognition, as the controller runs it.
    void dictate(const QString& raw, std::optional<QString> target = std::nullopt,
                 DictationTextPipeline::Source source = DictationTextPipeline::Source::hotkey)
    {
        const QString processed = source == DictationTextPipeline::Source::hotkey ? pipeline->postProcess(raw) : raw;
        std::optional<QString> translation;
        if (target && !processed.isEmpty())
            translation = pipeline->translate(processed, *target);
        pipeline->deliver(translation.value_or(processed), translation.has_value(), target, source, 1.3);
    }

    InMemoryUserDefaults defaults;
    std::shared_ptr<test::FakeTranscriptionControl> notes = std::make_shared<test::FakeTranscriptionControl>();
    std::shared_ptr<FakePaste> paste = std::make_shared<FakePaste>();
    std::shared_ptr<FakeHealth> health = std::make_shared<FakeHealth>();
    std::shared_ptr<InMemorySystemSounds> sounds = std::make_shared<InMemorySystemSounds>();
    std::shared_ptr<FakeClient> client = std::make_shared<FakeClient>();
    DictationTray tray{defaults};
    int systemCalls = 0;
    QString clipboard;
    QStringList notices;
    std::optional<DictationTextPipeline> pipeline;
};

TEST_F(DictationPipelineTest, WithDefaultsASpokenFullStopIsPastedCapitalisedAndKept)
{
    dictate(QStringLiteral("hello world full stop"));
    EXPECT_EQ(paste->pasted, QStringList{QStringLiteral("Hello world.")});
    ASSERT_EQ(tray.entries().size(), 1);
    EXPECT_EQ(tray.entries().first().text, QStringLiteral("Hello world."));
    EXPECT_EQ(notes->progressNote, QStringLiteral("Pasted · copy in clipboard as fallback (Ctrl+V)"));
    EXPECT_EQ(health->events, QStringList{QStringLiteral("dictation.used")});
    EXPECT_EQ(health->lastTags.value(QStringLiteral("inserted")), QStringLiteral("yes"));
    EXPECT_EQ(health->lastTags.value(QStringLiteral("source")), QStringLiteral("hotkey"));
    EXPECT_FALSE(health->lastTags.contains(QStringLiteral("translated")));
    EXPECT_EQ(health->lastNumbers.value(QStringLiteral("characters")), 12.0);
    EXPECT_TRUE(sounds->played.empty()) << "no sound unless asked for";
}

TEST_F(DictationPipelineTest, SettingsSwitchEachStep)
{
    struct Case {
        const char* key;
        bool value;
        const char* raw;
        const char* processed;
    };
    const Case cases[] = {
        {"dictation.voiceCommands", false, "hello full stop", "Hello full stop."},
        {"cleanup.punctuation", false, "hello world", "Hello world"},
        {"cleanup.capitalize", false, "hello world", "hello world."},
        {"cleanup.fillers", true, "um, hello", "Hello."},
        {"dictation.normaliseNumbers", true, "twenty five apples", "25 apples."},
        {"dictation.normaliseNumbers", false, "twenty five apples", "Twenty five apples."},
    };
    for (const Case& c : cases) {
        InMemoryUserDefaults fresh;
        fresh.setBoolean(QString::fromLatin1(c.key), c.value);
        DictationTextPipeline::Dependencies deps;
        deps.defaults = &fresh;
        EXPECT_EQ(DictationTextPipeline(deps).postProcess(QString::fromUtf8(c.raw)), QString::fromUtf8(c.processed))
            << c.key << " " << c.raw;
    }
}

TEST_F(DictationPipelineTest, AFailedOrEmptyTranslationLeavesTheOriginalOnTheClipboardAndInTheTray)
{
    for (const std::optional<QString>& answer : {std::optional<QString>(), std::optional<QString>(QString()),
                                                 std::optional<QString>(QStringLiteral("  "))}) {
        client->answer = answer;
        paste->pasted.clear();
        sounds->played.clear();
        notices.clear();
        clipboard.clear();
        dictate(QStringLiteral("hola mundo"), QStringLiteral("en"));
        EXPECT_TRUE(paste->pasted.isEmpty());
        EXPECT_EQ(clipboard, QStringLiteral("Hola mundo."));
        EXPECT_EQ(tray.entries().first().text, QStringLiteral("Hola mundo."));
        EXPECT_TRUE(notes->progressNote.startsWith(QStringLiteral("⚠️ Translation to EN failed")));
        EXPECT_EQ(sounds->played, std::vector<Sound>{Sound::failed});
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices.first().startsWith(QStringLiteral("Translation to EN failed|")));
        EXPECT_EQ(health->lastTags.value(QStringLiteral("translated")), QStringLiteral("failed"));
        EXPECT_EQ(health->lastTags.value(QStringLiteral("inserted")), QStringLiteral("no"));
        EXPECT_EQ(health->lastTags.value(QStringLiteral("translateTo")), QStringLiteral("en"));
        ASSERT_FALSE(health->failures.empty());
        EXPECT_EQ(health->failures.back().first, FeedbackContext::translation);
    }
    EXPECT_EQ(systemCalls, 3) << "the system translator is asked first";
}

TEST_F(DictationPipelineTest, ATranslationIsPastedAndNamed)
{
    client->answer = QStringLiteral("Hello world");
    dictate(QStringLiteral("привет мир, как у тебя сегодня дела на работе"), QStringLiteral("en"));
    EXPECT_EQ(paste->pasted, QStringList{QStringLiteral("Hello world")});
    EXPECT_EQ(notes->progressNote, QStringLiteral("Pasted · EN · copy in clipboard as fallback (Ctrl+V)"));
    EXPECT_EQ(client->lastSource, std::optional<QString>(QStringLiteral("ru")));
    EXPECT_EQ(health->lastTags.value(QStringLiteral("translated")), QStringLiteral("yes"));

    defaults.setString(QStringLiteral("translate.dictationEngine"), QStringLiteral("builtin"));
    systemCalls = 0;
    dictate(QStringLiteral("x"), QStringLiteral("en"));
    EXPECT_EQ(systemCalls, 0) << "the built-in engine never asks the system translator";
    EXPECT_EQ(client->lastSource, std::nullopt) << "one character names no language";
}

TEST_F(DictationPipelineTest, APasteThatCannotPostAKeystrokeDoesNotSayPasted)
{
    paste->result = PasteResult::notSupported;
    dictate(QStringLiteral("hello there"));
    EXPECT_FALSE(notes->progressNote.startsWith(QStringLiteral("Pasted")));
    EXPECT_TRUE(notes->progressNote.contains(QStringLiteral("Ctrl+V")));
    EXPECT_EQ(tray.entries().first().text, QStringLiteral("Hello there."));

    paste->result = PasteResult::nothing;
    dictate(QStringLiteral("again"));
    EXPECT_EQ(clipboard, QStringLiteral("Again.")) << "with no paste at all the text is put on the clipboard";
}

TEST_F(DictationPipelineTest, ARecordButtonRecordingIsNeitherPastedNorKept)
{
    dictate(QStringLiteral("one two three"), std::nullopt, DictationTextPipeline::Source::ui);
    EXPECT_TRUE(paste->pasted.isEmpty());
    EXPECT_TRUE(tray.entries().isEmpty());
    EXPECT_EQ(health->lastTags.value(QStringLiteral("source")), QStringLiteral("ui"));
    EXPECT_EQ(health->lastTags.value(QStringLiteral("inserted")), QStringLiteral("no"));
}

TEST(DictationTrayTest, KeepsTheTenNewestTrimmedTexts)
{
    InMemoryUserDefaults defaults;
    DictationTray tray(defaults);
    tray.add(QStringLiteral("   "));
    EXPECT_FALSE(defaults.contains(QStringLiteral("dictation.tray"))) << "an empty text writes nothing";
    for (int i = 1; i <= 11; ++i)
        tray.add(QStringLiteral("  text %1 \n").arg(i));
    ASSERT_EQ(tray.entries().size(), 10);
    EXPECT_EQ(tray.entries().first().text, QStringLiteral("text 11"));
    EXPECT_EQ(tray.entries().last().text, QStringLiteral("text 2"));

    tray.remove(tray.entries().first().id);
    DictationTray reloaded(defaults);
    EXPECT_EQ(reloaded.entries(), tray.entries());
    reloaded.clear();
    EXPECT_EQ(defaults.array(QStringLiteral("dictation.tray")), QJsonArray());
}

TEST(DictationTrayTest, TheStoredInstantCountsFrom2001)
{
    const QDateTime instant(QDate(2024, 3, 1), QTime(12, 30, 15, 250), Qt::UTC);
    EXPECT_DOUBLE_EQ(DictationTray::secondsSinceReferenceDate(instant), 730989015.25);
    EXPECT_EQ(DictationTray::fromSecondsSinceReferenceDate(730989015.25), instant);
}

TEST(DictationTrayTest, OneBadStoredEntryKeepsTheGoodOnes)
{
    InMemoryUserDefaults defaults;
    const auto entry = [](const char* id, const char* text, QJsonValue at) {
        QJsonObject object{{"id", id}, {"text", text}};
        if (!at.isUndefined())
            object.insert(QStringLiteral("at"), at);
        return object;
    };
    defaults.setValue(QStringLiteral("dictation.tray"),
                      QJsonArray{entry("0F8FAD5B-D9CB-469F-A165-70867728950E", "kept", 100.0),
                                 entry("7C9E6679-7425-40DE-944B-E07FC1F90AE7", "no date", QJsonValue::Undefined),
                                 entry("not-a-uuid", "bad id", 5.0), QStringLiteral("not an object"),
                                 entry("16FD2706-8BAF-433B-82EB-8C7FADA847DA", "also kept", 50.0)});
    DictationTray tray(defaults);
    ASSERT_EQ(tray.entries().size(), 2);
    EXPECT_EQ(tray.entries()[0].text, QStringLiteral("kept"));
    EXPECT_EQ(tray.entries()[1].text, QStringLiteral("also kept"));
    tray.add(QStringLiteral("new"));
    EXPECT_EQ(DictationTray(defaults).entries().size(), 3);
}

} // namespace
} // namespace qm
