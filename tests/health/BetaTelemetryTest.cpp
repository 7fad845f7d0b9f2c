// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/BetaTelemetry.h"

#include "base/Json.h"
#include "core/settings/SettingsKeys.h"
#include "platform/InMemoryUserDefaults.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

namespace qm {
namespace {

class BetaTelemetryTest : public ::testing::Test {
protected:
    void allow(bool on)
    {
        SettingsKeys::betaTelemetryEnabled.write(defaults, on);
        SettingsKeys::betaNoticeShown.write(defaults, on);
    }
    std::unique_ptr<BetaTelemetry> make()
    {
        auto record = std::make_unique<BetaTelemetry>(BetaTelemetry::Options{&defaults, path(), [this] { return time; }});
        current = record.get();
        return record;
    }
    QString path() const { return QDir(root.path()).filePath(QStringLiteral("telemetry/pending.json")); }
    QJsonArray stored() const
    {
        if (current)
            current->flush();
        QFile file(path());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return json::parse(file.readAll()).toArray();
    }
    BetaTelemetry::Event event(const QString& name) const { return {time, name, {}, {}}; }

    QTemporaryDir root;
    InMemoryUserDefaults defaults;
    BetaTelemetry* current = nullptr;
    QDateTime time{QDate(2026, 3, 7), QTime(13, 5, 9), Qt::UTC};
};

TEST_F(BetaTelemetryTest, EventsAreKeptOnlyWhileBothSettingsAreOn)
{
    auto record = make();
    record->enqueue(event(QStringLiteral("app.launch")));
    SettingsKeys::betaTelemetryEnabled.write(defaults, true);
    record->record(QStringLiteral("screen.opened"), {}, {{QStringLiteral("screen"), QStringLiteral("library")}});
    test::drainMainThread();
    EXPECT_EQ(record->queued(), 0);
    record->flush();
    EXPECT_FALSE(QFile::exists(path()));
    SettingsKeys::betaNoticeShown.write(defaults, true);
    record->record(QStringLiteral("screen.opened"), {}, {});
    ASSERT_TRUE(QM_PUMP_UNTIL(record->queued() == 1));
    const QJsonArray file = stored();
    ASSERT_EQ(file.size(), 1);
    // Seconds since 2001-01-01 00:00:00 UTC.
    EXPECT_DOUBLE_EQ(file[0].toObject().value(QStringLiteral("at")).toDouble(), 794581509.0);
}

TEST_F(BetaTelemetryTest, AnOversizedFileLoadsWholeAndTheNextEventKeepsTheNewest2000)
{
    allow(true);
    QJsonArray written;
    for (int i = 0; i < 2005; ++i)
        written.append(QJsonObject{{QStringLiteral("at"), 1.0 * i},
                                   {QStringLiteral("name"), QString::number(i)},
                                   {QStringLiteral("numbers"), QJsonObject{}},
                                   {QStringLiteral("tags"), QJsonObject{}}});
    QDir().mkpath(QFileInfo(path()).absolutePath());
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(json::write(written));
    file.close();
    auto record = make();
    EXPECT_EQ(record->queued(), 2005);
    record->enqueue(event(QStringLiteral("new")));
    EXPECT_EQ(record->queued(), 2000);
    const QJsonArray file2 = stored();
    ASSERT_EQ(file2.size(), 2000);
    EXPECT_EQ(file2.first().toObject().value(QStringLiteral("name")).toString(), u"6");
    EXPECT_EQ(file2.last().toObject().value(QStringLiteral("name")).toString(), u"new");
}

TEST_F(BetaTelemetryTest, AnEventWithoutTagsMakesTheFileUnreadableAndTheNextEventReplacesIt)
{
    allow(true);
    QDir().mkpath(QFileInfo(path()).absolutePath());
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"([{"at": 1, "name": "old", "numbers": {}}])");
    file.close();
    auto record = make();
    EXPECT_EQ(record->queued(), 0);
    record->enqueue(event(QStringLiteral("new")));
    ASSERT_EQ(stored().size(), 1);
    EXPECT_EQ(stored()[0].toObject().value(QStringLiteral("name")).toString(), u"new");
}

TEST_F(BetaTelemetryTest, LineForms)
{
    allow(true);
    auto record = make();
    EXPECT_EQ(record->recentEventsText(120), QString());
    EXPECT_EQ(record->displayText(), u"Nothing recorded yet.");
    record->enqueue({time,
                     QStringLiteral("app.launch"),
                     {{QStringLiteral("firstEver"), 1}, {QStringLiteral("late"), 59.99}, {QStringLiteral("drift"), -0.5},
                      {QStringLiteral("lost"), std::nan("")}},
                     {{QStringLiteral("version"), QStringLiteral("2.3")}, {QStringLiteral("a.b"), QStringLiteral("1")},
                      {QStringLiteral("a"), QStringLiteral("1")}}});
    record->enqueue(event(QStringLiteral("second")));
    EXPECT_EQ(BetaTelemetry::fullLine(record->events().first()),
              u"2026-03-07T13:05:09Z  app.launch drift=0 firstEver=1 late=59 a.b=1 a=1 version=2.3");
    const QString shortTime = time.toLocalTime().toString(QStringLiteral("MM-dd HH:mm:ss"));
    EXPECT_EQ(record->recentEventsText(1), shortTime + QStringLiteral("  second"));
    EXPECT_EQ(record->recentEventsText(0), QString());
    EXPECT_EQ(record->recentEventsText(5).count(QLatin1Char('\n')), 1);
    EXPECT_EQ(stored().size(), 2);
}

TEST_F(BetaTelemetryTest, ClearEmptiesTheRecordWhateverTheSettings)
{
    allow(true);
    auto record = make();
    record->enqueue(event(QStringLiteral("one")));
    allow(false);
    record->clear();
    record->flush();
    EXPECT_EQ(record->queued(), 0);
    EXPECT_FALSE(QFile::exists(path()));
}

} // namespace
} // namespace qm
