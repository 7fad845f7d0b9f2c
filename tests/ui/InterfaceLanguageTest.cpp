// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/InterfaceLanguage.h"

#include "core/settings/SettingsKeys.h"
#include "platform/InMemoryUserDefaults.h"
#include "support/EventLoop.h"
#include "ui/Appearance.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <thread>

namespace qm {
namespace {

TEST(InterfaceLanguage, SignalsOnTheMainThreadForALanguageChangeFromAnyThreadAndForNothingElse)
{
    InMemoryUserDefaults defaults;
    InterfaceLanguage language(defaults);
    QList<QThread*> signalled;
    QObject::connect(&language, &InterfaceLanguage::changed, [&] { signalled << QThread::currentThread(); });

    defaults.setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("ru"));
    ASSERT_EQ(signalled.size(), 1);

    std::thread worker([&] { defaults.setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("es")); });
    worker.join();
    ASSERT_TRUE(QM_PUMP_UNTIL(signalled.size() == 2));
    EXPECT_EQ(signalled.at(1), QThread::currentThread());

    defaults.setString(SettingsKeys::themeModeRaw.name(), QStringLiteral("light"));
    defaults.setBoolean(Appearance::reduceMotionKey, true);
    test::drainMainThread();
    EXPECT_EQ(signalled.size(), 2);
}

TEST(InterfaceLanguage, AChangeArrivingAfterItIsGoneIsDropped)
{
    InMemoryUserDefaults defaults;
    int emitted = 0;
    {
        InterfaceLanguage language(defaults);
        QObject::connect(&language, &InterfaceLanguage::changed, [&] { ++emitted; });
        std::thread worker([&] { defaults.setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("ru")); });
        worker.join();
    }
    test::drainMainThread();
    EXPECT_EQ(emitted, 0);
}

} // namespace
} // namespace qm
