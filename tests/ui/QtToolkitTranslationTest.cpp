// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"
#include "ui/QtToolkitTranslation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>

#include <gtest/gtest.h>

namespace qm {
namespace {

// A text of Qt's own file dialog, as the widget asks for it.
QString fileDialogText(const char* english)
{
    return QCoreApplication::translate("QFileDialog", english);
}

bool translationsInstalled()
{
    return QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qt_es.qm"));
}

// Qt's file dialog speaks the interface language: its labels come from the
// translations Debian ships with Qt, and follow a change of the language.
TEST(QtToolkitTranslationTest, QtsOwnDialogTextsFollowTheInterfaceLanguage)
{
    if (!translationsInstalled())
        GTEST_SKIP() << "qt6-translations-l10n is not installed";
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"es"_qs);
    QtToolkitTranslation::installOnApplication();
    test::drainMainThread();
    EXPECT_EQ(fileDialogText("Look in:"), u"Ver en:"_qs);
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"ru"_qs);
    EXPECT_TRUE(QM_PUMP_UNTIL(fileDialogText("Look in:") != u"Ver en:"_qs));
    EXPECT_EQ(fileDialogText("Look in:"), u"Перейти к:"_qs);
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
    EXPECT_TRUE(QM_PUMP_UNTIL(fileDialogText("Look in:") == u"Look in:"_qs));
}

} // namespace
} // namespace qm
