// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/login/LaunchAtLoginManager.h"

#include "AppTestSupport.h"
#include "app/login/LoginItemService.h"
#include "app/login/XdgAutostartLoginItem.h"
#include "platform/StandardFolders.h"
#include "support/OrphanedTemporaryFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <stdexcept>

namespace qm {
namespace {

// Stands in for the session's login items. Each request is recorded before the failure check and
// the state changes only after it, so a refused request appears in calls but leaves enabled as it
// was.
struct FakeLoginItems : LoginItemService {
    bool enabled = false;
    bool fail = false;
    QStringList calls;
    bool isEnabled() const override { return enabled; }
    void registerItem() override
    {
        calls << QStringLiteral("register");
        if (fail)
            throw std::runtime_error("The session refused the entry.");
        enabled = true;
    }
    void unregisterItem() override
    {
        calls << QStringLiteral("unregister");
        if (fail)
            throw std::runtime_error("The session refused the removal.");
        enabled = false;
    }
};

TEST(LaunchAtLoginManager, CallsTheServiceOnlyWhenTheStateDiffers)
{
    struct Case {
        bool initially;
        bool wanted;
        QStringList calls;
    };
    // When the initial and wanted states agree the expected call list is empty; going from false
    // to true expects exactly one "register", and the reverse exactly one "unregister".
    const Case cases[] = {
        {true, true, {}},
        {false, false, {}},
        {false, true, {"register"}},
        {true, false, {"unregister"}},
    };
    for (const Case& c : cases) {
        // A new service for each case keeps recorded calls from carrying over. Sharing ownership
        // with the manager lets the test read them afterwards.
        auto service = std::make_shared<FakeLoginItems>();
        service->enabled = c.initially;
        LaunchAtLoginManager manager(service);
        EXPECT_EQ(manager.isEnabled(), c.initially);
        manager.setEnabled(c.wanted);
        EXPECT_EQ(service->calls, c.calls);
        EXPECT_EQ(manager.isEnabled(), c.wanted);
    }
}

TEST(LaunchAtLoginManager, AFailureIsLoggedAndTheSwitchShowsTheActualState)
{
    auto service = std::make_shared<FakeLoginItems>();
    service->fail = true;
    LaunchAtLoginManager manager(service);
    QSignalSpy changes(&manager, &LaunchAtLoginManager::isEnabledChanged);
    // The service throws here, and the exception must stay inside setEnabled, or the test would
    // end at this line.
    manager.setEnabled(true);
    EXPECT_FALSE(manager.isEnabled());
    // The state was false before and after the refused request, so no change may be announced.
    EXPECT_EQ(changes.count(), 0);
    const QString log = test::logText();
    EXPECT_TRUE(log.contains(QStringLiteral("[ERROR] [app] LaunchAtLogin: The session refused the entry.")));
}

TEST(XdgAutostartLoginItem, WritesAndRemovesTheAutostartEntry)
{
    const QString path = StandardFolders::configuration() + QStringLiteral("/autostart/com.korventhal.Lanterwick.desktop");
    // The space in the program path makes the quoting of the Exec value visible in the written
    // entry.
    XdgAutostartLoginItem item(path, QStringLiteral("/opt/Quill marsh/bin/quillmarsh"));
    EXPECT_FALSE(item.isEnabled());

    // The manager works on a copy of the item, so what is checked below is the file at the shared
    // path.
    LaunchAtLoginManager manager(std::make_shared<XdgAutostartLoginItem>(item));
    manager.setEnabled(true);
    EXPECT_TRUE(manager.isEnabled());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    // The leading newline in the pattern ensures that Exec starts its own line, and the closing
    // one that nothing follows the quoted path.
    EXPECT_TRUE(text.contains("\nExec=\"/opt/Quill marsh/bin/quillmarsh\"\n"));
    file.close();

    manager.setEnabled(false);
    EXPECT_FALSE(manager.isEnabled());
    // Switching off deletes the entry instead of leaving it behind with a disabling key.
    EXPECT_FALSE(QFile::exists(path));
}

TEST(XdgAutostartLoginItem, AnEntrySwitchedOffOrNotAnEntryIsNotEnabled)
{
    const QString folder = StandardFolders::configuration() + QStringLiteral("/autostart");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Hidden=true or X-GNOME-Autostart-enabled=false in the [Desktop Entry] group switches an
    // entry off. The fourth case has Hidden=true under a different group, where it must not count.
    // Text without the group is not an entry at all.
    const std::pair<const char*, bool> cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=quillmarsh\n", true},
        {"[Desktop Entry]\nExec=quillmarsh\nHidden=true\n", false},
        {"[Desktop Entry]\nExec=quillmarsh\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\nExec=quillmarsh\n[Desktop Action x]\nHidden=true\n", true},
        {"just some text\n", false},
    };
    int n = 0;
    for (const auto& [content, enabled] : cases) {
        // The counter gives every case its own file, entry1.desktop to entry5.desktop.
        const QString path = folder + QStringLiteral("/entry%1.desktop").arg(++n);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        EXPECT_EQ(XdgAutostartLoginItem(path, QStringLiteral("/bin/true")).isEnabled(), enabled) << content;
    }
}

TEST(XdgAutostartLoginItem, RemovesTemporaryFilesOfAKilledWriteWhenCreated)
{
    const QString folder = StandardFolders::configuration() + QStringLiteral("/autostart");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/quillmarsh.desktop");
    ASSERT_EQ(test::leftoversOfAKilledWrite(path).size(), 1);
    // These files only resemble the temporaries of a killed write and must survive the cleanup.
    QStringList expected = test::makeLookalikeTemporaries(path);
    expected.sort();

    // Construction alone triggers the cleanup; no other method of the item is called.
    XdgAutostartLoginItem item(path, QStringLiteral("/bin/true"));
    // Hidden and system entries are listed too, so a leftover dot file would show up. The
    // comparison depends on order, which is why both sides are sorted by name.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
              expected);
}

TEST(XdgAutostartLoginItem, QuotesTheProgramPathSoItCannotBecomeAnotherCommand)
{
    // Two escaping levels apply: quoting puts a backslash before a quote, dollar, backtick or
    // backslash, then every backslash is doubled for the entry's string value. One backslash thus
    // becomes two and then four, and a quote ends up behind two. A percent sign is doubled because
    // a single one introduces a field code in Exec.
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/quillmarsh", R"("/usr/bin/quillmarsh")"},
        {"/opt/my apps/quillmarsh", R"("/opt/my apps/quillmarsh")"},
        {R"(/tmp/a"b)", R"("/tmp/a\\"b")"},
        {"/tmp/$HOME/`id`", R"("/tmp/\\$HOME/\\`id\\`")"},
        {R"(/tmp/back\slash)", R"("/tmp/back\\\\slash")"},
        {"/tmp/100%", R"("/tmp/100%%")"},
    };
    for (const auto& [path, quoted] : cases)
        EXPECT_EQ(XdgAutostartLoginItem::quotedExecArgument(QString::fromUtf8(path)), QString::fromUtf8(quoted)) << path;

    // A newline in the program path would end the Exec line and begin a second one. Enabling such
    // an item has to return normally and leave it not enabled.
    XdgAutostartLoginItem item(StandardFolders::configuration() + QStringLiteral("/autostart/x.desktop"),
                               QStringLiteral("/tmp/evil\nExec=rm -rf ~"));
    LaunchAtLoginManager manager(std::make_shared<XdgAutostartLoginItem>(item));
    manager.setEnabled(true);
    EXPECT_FALSE(manager.isEnabled());
}

} // namespace
} // namespace qm
