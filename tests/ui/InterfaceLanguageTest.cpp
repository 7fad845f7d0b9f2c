// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/InterfaceLanguage.h"

#include "core/settings/SettingsKeys.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"
#include "ui/Appearance.h"
#include "ui/UiModule.h"

#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>
#include <thread>

namespace qm {
namespace {

// Checks how a stored language setting turns into a change signal and then into re-rendered QML
// text. The first two tests give the notifier its own in-memory store and write to it from the
// main thread and from a worker; the last one writes to the shared standard store that the
// prepared engine follows. Changes from another thread need the main event loop to run before
// their effect can be seen.
TEST(InterfaceLanguage, SignalsOnTheMainThreadForALanguageChangeFromAnyThreadAndForNothingElse)
{
    InMemoryUserDefaults defaults;
    InterfaceLanguage language(defaults);
    QList<QThread*> signalled;
    // The lambda is connected without a context object, so it runs in whichever thread emits, and
    // the thread it records is the emitting one.
    QObject::connect(&language, &InterfaceLanguage::changed, [&] { signalled << QThread::currentThread(); });

    defaults.setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("ru"));
    // No events are pumped here: a change made on the main thread has to be signalled before the
    // setter returns.
    ASSERT_EQ(signalled.size(), 1);

    std::thread worker([&] { defaults.setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("es")); });
    worker.join();
    ASSERT_TRUE(QM_PUMP_UNTIL(signalled.size() == 2));
    EXPECT_EQ(signalled.at(1), QThread::currentThread());

    defaults.setString(SettingsKeys::themeModeRaw.name(), QStringLiteral("light"));
    defaults.setBoolean(Appearance::reduceMotionKey, true);
    // Draining first gives a wrongly queued signal the chance to arrive and be counted.
    test::drainMainThread();
    EXPECT_EQ(signalled.size(), 2);
}

TEST(InterfaceLanguage, AChangeArrivingAfterItIsGoneIsDropped)
{
    InMemoryUserDefaults defaults;
    int emitted = 0;
    {
        // The inner scope destroys the notifier after the worker has finished but before the main
        // thread handles events, so the change is still pending at that moment. The store and the
        // counter outlive it.
        InterfaceLanguage language(defaults);
        QObject::connect(&language, &InterfaceLanguage::changed, [&] { ++emitted; });
        std::thread worker([&] { defaults.setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("ru")); });
        worker.join();
    }
    test::drainMainThread();
    EXPECT_EQ(emitted, 0);
}

TEST(InterfaceLanguage, AnEngineReRendersItsQsTrTextsWhenTheLanguageChanges)
{
    QQmlEngine engine;
    UiModule::prepareEngine(engine);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nText { text: qsTr(\"Help & Feedback\") + \" · \" + qsTr(\"Cancel\") }", {});
    std::unique_ptr<QObject> label(component.create());
    ASSERT_TRUE(label) << component.errorString().toStdString();
    const auto shown = [&] { return label->property("text").toString(); };
    EXPECT_EQ(shown(), QStringLiteral("Help & Feedback · Cancel"));

    const struct {
        const char* language;
        QString expected;
    } switches[] = {
        {"ru", QStringLiteral("Помощь и обратная связь · Отмена")},
        {"es", QStringLiteral("Ayuda y comentarios · Cancelar")},
        {"en", QStringLiteral("Help & Feedback · Cancel")},
    };
    // The same label object is kept throughout, so its binding must be evaluated again. Ending on
    // English also proves the way back to the source texts.
    for (const auto& change : switches) {
        SCOPED_TRACE(change.language);
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QString::fromUtf8(change.language));
        EXPECT_TRUE(QM_PUMP_UNTIL(shown() == change.expected)) << shown().toStdString();
    }
}

} // namespace
} // namespace qm
