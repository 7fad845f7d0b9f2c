// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/UnsavedSettingsNotice.h"

#include "AppTestSupport.h"
#include "platform/FileUserDefaults.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qm {
namespace {

QString storePath()
{
    return test::TemporaryHome::current().path() + QStringLiteral("/unsaved/defaults.json");
}

// Settings that cannot be kept reach the application's log each time the store
// has news, and the user once: whether the store could never write (changes
// for the session only) or a write failed later (a full disk, the folder gone).
TEST(UnsavedSettingsNotice, EveryReasonIsLoggedAndTheUserIsToldOnce)
{
    struct Case {
        const char* label;
        bool sessionOnly;
    };
    for (const Case c : {Case{"session only", true}, Case{"failed writes", false}}) {
        const QString folder = QFileInfo(storePath()).absolutePath();
        QDir(folder).removeRecursively();
        QFile::remove(folder);
        QDir().mkpath(c.sessionOnly ? storePath() : folder); // a folder at the file's path: session only
        QStringList posted; // outlives the store, whose report appends to it
        FileUserDefaults store(storePath());
        UnsavedSettingsNotice::attach(store, [&](const QString& title, const QString& body) { posted << title + body; });
        if (!c.sessionOnly) {
            ASSERT_TRUE(QDir(folder).removeRecursively()) << c.label;
            QFile file(folder);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << c.label; // the folder is now a file
        }
        for (const char* language : {"es", "ru"}) {
            store.setString(QStringLiteral("ui.language"), QLatin1String(language));
            store.flush();
        }
        EXPECT_EQ(posted.size(), 1) << c.label;
        const QString reason = c.sessionOnly ? store.sessionOnlyReason() : storePath() + QStringLiteral(" could not be saved");
        EXPECT_TRUE(test::logText().contains(QStringLiteral("Settings: ") + reason))
            << c.label << "\n" << test::logText().toStdString();
        QFile::remove(folder);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    }
}

} // namespace
} // namespace qm
