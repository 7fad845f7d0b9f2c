// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/LlamaCppChatTemplate.h"
#include "llm/TinyGgufModel.h"
#include "support/TestPaths.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <llama.h>

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>

namespace qm {
namespace {

// The fixtures: chat templates (the tests' own and the served models', with
// their sources in SOURCES.md), fixed conversations, and what llama.cpp's
// server rendered for each through each template (rendered.json, written by
// render-with-llama-server.py).
QString fixture(const QString& name)
{
    return test::sourceDirectory() + u"/tests/llm/fixtures/chat-templates/"_qs + name;
}

QByteArray fixtureBytes(const QString& name)
{
    QFile file(fixture(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

QJsonObject fixtureObject(const QString& name)
{
    return QJsonDocument::fromJson(fixtureBytes(name)).object();
}

std::vector<LlmChatMessage> messagesOf(const QJsonArray& messages)
{
    std::vector<LlmChatMessage> out;
    for (const QJsonValue& message : messages)
        out.push_back({message[u"role"_qs].toString(), message[u"content"_qs].toString(), {}});
    return out;
}

// Noon (UTC) of the day the server rendered on: the date the templates print
// is that day's in every time zone within eleven hours of UTC.
std::chrono::system_clock::time_point renderedDay(qint64 renderedAt)
{
    const qint64 day = renderedAt / 86400;
    return std::chrono::system_clock::from_time_t(static_cast<std::time_t>(day * 86400 + 43200));
}

// A date as a template's strftime_now prints it (local time).
std::string templateDate(const char* format, std::time_t at)
{
    char text[64];
    const std::size_t size = std::strftime(text, sizeof text, format, std::localtime(&at));
    return std::string(text, size);
}

// The server's answer as it reads on the day the test runs: llama.cpp's jinja
// engine takes strftime_now from the clock whatever time the caller passes
// (the server's answer carries the day it was made), so the day it printed,
// in each template's way of writing it, stands for today's.
std::string onTheDayOf(std::string expected, qint64 renderedAt, std::time_t today)
{
    const std::time_t day = std::chrono::system_clock::to_time_t(renderedDay(renderedAt));
    for (const char* format : {"%d %B %Y", "%B %d, %Y"}) {
        const std::string then = templateDate(format, day);
        const std::string now = templateDate(format, today);
        for (std::size_t at = expected.find(then); at != std::string::npos; at = expected.find(then, at + now.size()))
            expected.replace(at, then.size(), now);
    }
    return expected;
}

struct ModelFree {
    void operator()(llama_model* model) const { llama_model_free(model); }
};

// A tiny model carrying `chatTemplate` in its file, its vocabulary alone loaded.
std::unique_ptr<llama_model, ModelFree> modelCarrying(const QString& path, const QByteArray& chatTemplate)
{
    test::TinyGgufOptions options;
    options.chatTemplate = QString::fromUtf8(chatTemplate);
    EXPECT_GT(test::writeTinyGgufModel(path, options), 0);
    llama_model_params parameters = llama_model_default_params();
    parameters.vocab_only = true;
    return std::unique_ptr<llama_model, ModelFree>(llama_model_load_from_file(QFile::encodeName(path), parameters));
}

TEST(LlamaCppChatTemplateTest, RendersEveryTemplateAsLlamaCppsServerDoes)
{
    const QJsonObject conversations = fixtureObject(u"conversations.json"_qs);
    const QJsonObject rendered = fixtureObject(u"rendered.json"_qs);
    const qint64 renderedAt = rendered[u"rendered_at"_qs].toInteger();
    const auto now = renderedDay(renderedAt);
    const QJsonObject templates = conversations[u"templates"_qs].toObject();
    ASSERT_EQ(templates.size(), 5);
    QTemporaryDir folder;
    for (auto entry = templates.begin(); entry != templates.end(); ++entry) {
        const auto model = modelCarrying(folder.filePath(entry.key() + u".gguf"_qs),
                                         fixtureBytes(entry.value().toString()));
        ASSERT_TRUE(model) << entry.key().toStdString();
        const LlamaCppChatTemplate chatTemplate(model.get());
        const QJsonArray cases = conversations[u"conversations"_qs].toArray();
        const QJsonArray expected = rendered[u"templates"_qs][entry.key()].toArray();
        ASSERT_EQ(expected.size(), cases.size()) << entry.key().toStdString();
        for (qsizetype i = 0; i < cases.size(); ++i) {
            const QJsonObject c = cases[i].toObject();
            const std::time_t before = std::time(nullptr);
            const QByteArray prompt = chatTemplate.render(messagesOf(c[u"messages"_qs].toArray()),
                                                          c[u"variables"_qs].toObject().toVariantMap(), now);
            const std::time_t after = std::time(nullptr);
            const std::string want = expected[i].toString().toStdString();
            const std::string got = prompt.toStdString();
            // Past midnight during the render, either day's date is the clock's.
            const bool sameAsOnThatDay = got == onTheDayOf(want, renderedAt, before)
                || got == onTheDayOf(want, renderedAt, after);
            EXPECT_TRUE(sameAsOnThatDay) << entry.key().toStdString() << ": " << c[u"name"_qs].toString().toStdString()
                                         << "\n got: " << got << "\nwant: " << onTheDayOf(want, renderedAt, after);
        }
    }
}

// The tests' tiny models carry the templates the fixture covers.
TEST(LlamaCppChatTemplateTest, TheTinyModelsTemplatesAreTheFixtures)
{
    EXPECT_EQ(fixtureBytes(u"tiny-chatml.jinja"_qs), QByteArray(test::chatMlTemplate));
    EXPECT_EQ(fixtureBytes(u"tiny-gemma.jinja"_qs), QByteArray(test::gemmaTemplate));
}

TEST(LlamaCppChatTemplateTest, FailuresAreTheRuntimesOwn)
{
    struct Case {
        const char* name;
        QByteArray chatTemplate;
        LlmRuntimeError::Kind kind;
    };
    const std::vector<Case> cases = {
        {"no template in the file", {}, LlmRuntimeError::Kind::missingChatTemplate},
        {"a template that does not parse", "{% for message in messages %}{{ message['content'] }}",
         LlmRuntimeError::Kind::unknownChatTemplate},
        {"a template that raises", "{{ raise_exception('this template takes no system turn') }}",
         LlmRuntimeError::Kind::unknownChatTemplate},
    };
    QTemporaryDir folder;
    int index = 0;
    for (const Case& c : cases) {
        const auto model = modelCarrying(folder.filePath(u"model%1.gguf"_qs.arg(index++)), c.chatTemplate);
        ASSERT_TRUE(model) << c.name;
        const LlamaCppChatTemplate chatTemplate(model.get());
        try {
            chatTemplate.render({{u"user"_qs, u"hello"_qs, {}}}, {}, std::chrono::system_clock::now());
            ADD_FAILURE() << c.name << ": rendered";
        } catch (const LlmRuntimeError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.name;
        }
    }
}

} // namespace
} // namespace qm
