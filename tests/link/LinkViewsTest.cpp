// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/LinkHarness.h"
#include "link/LinkTestRecords.h"

#include "core/Localization.h"
#include "core/settings/SettingsKeys.h"
#include "harness/Looks.h"
#include "harness/ViewHarness.h"
#include "link/LinkTexts.h"
#include "link/QMTaskQueueStore.h"
#include "link/iPhoneCompanion.h"
#include "link/view/LinkViewModule.h"
#include "link/view/PhoneLinkSettingsModel.h"
#include "link/view/PhoneTaskActivityModel.h"
#include "platform/UserDefaults.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPromise>

#include <gtest/gtest.h>

#include <memory>

namespace qm {
namespace {

using namespace std::chrono_literals;

// The companion over an in-memory transport, with a test phone to pair.
struct SettingsHarness {
    // The order of the members matters: the companion and the phone are built from the objects
    // above them, and the settings model from the companion. Destruction runs the other way.
    ManualLinkClock clock;
    InMemoryUserDefaults defaults;
    InMemoryUserDefaults phoneDefaults;
    InMemoryKeychain keychain;
    LinkCredentialStore credentials{keychain};
    InMemoryLinkTransport computerTransport{QStringLiteral("192.168.1.10")};
    InMemoryLinkTransport phoneTransport{QStringLiteral("192.168.1.20")};
    QTemporaryDir home;
    // The promise is held through a shared pointer because QPromise can only be moved, while a
    // handler kept in a std::function has to be copyable.
    iPhoneCompanion companion{{computerTransport, clock, defaults, credentials,
                               home.filePath(QStringLiteral("tasks")),
                               // A model that is still thinking when the views are looked at.
                               [thinking = std::make_shared<QPromise<QString>>()](
                                   const QString&, const QString&, const QStringList&, std::stop_token) {
                                   *thinking = QPromise<QString>();
                                   // Started but never finished, so the returned future stays
                                   // pending and an accepted task stays running while a view is
                                   // examined.
                                   thinking->start();
                                   return thinking->future();
                               }}};
    QuillmarshLink phone{false, {phoneTransport, clock, phoneDefaults, nullptr}};
    PhoneLinkSettingsModel settings{companion, clock};

    SettingsHarness() { InMemoryLinkTransport::join(computerTransport, phoneTransport); }

    // The settings switch, waited for: switching on opens the task queue first.
    void toggle()
    {
        settings.toggleLink();
        // Without this wait a test could read the link's state before the task queue had opened.
        test::settleTaskQueues({&companion.link()});
    }

    void addTasks()
    {
        // With the link off there may be no credential; a random id then stands in, so the tasks
        // can still be built.
        const QUuid pairing = companion.link().credential() ? companion.link().credential()->id : QUuid::createUuid();
        // The creation times 1, 2 and 3 fix the order of the list: newest first gives Letter,
        // Meeting notes, Capital.
        QMQueuedTask done = test::waitingTask(pairing, 1, QStringLiteral("What is the capital of Spain?"));
        done.state = QMTaskState::completed;
        done.revision = 3;
        done.result = QStringLiteral("Madrid.");
        QMQueuedTask running = test::waitingTask(pairing, 2, QStringLiteral("Summarise the meeting notes"));
        running.payload->title = QStringLiteral("Meeting notes");
        running.state = QMTaskState::accepted;
        running.revision = 1;
        QMQueuedTask failed = test::waitingTask(pairing, 3, QStringLiteral("Translate the letter"));
        failed.payload->title = QStringLiteral("Letter");
        failed.state = QMTaskState::failed;
        failed.failure = phoneTextOf(QString::fromUtf8(linktext::incompleteAnswer)); // as the phone is sent it
        for (const QMQueuedTask& t : {done, running, failed})
            test::storeTask(companion.link(), t);
        // Passes back the value already in force, so the pause setting does not change. The wait
        // after it lets the work on the queue finish before the rows are read.
        companion.link().setProcessingPaused(companion.link().queueStatus().taskProcessingPaused());
        test::settleTaskQueues({&companion.link()});
    }
};

TEST(PhoneLinkSettingsModel, TheCodeIsShownOnlyOnRequestForFiveMinutesAndNeverAfterPairing)
{
    SettingsHarness h;
    // With the link off there is no code to show yet.
    EXPECT_FALSE(h.settings.canRevealCode());
    h.toggle();
    ASSERT_TRUE(h.settings.running());
    EXPECT_EQ(h.defaults.value(QStringLiteral("phoneLink.enabled")), QJsonValue(true));
    EXPECT_TRUE(h.settings.canRevealCode());
    EXPECT_TRUE(h.settings.code().isEmpty()) << "the code is hidden until asked for";
    h.settings.toggleCode();
    EXPECT_EQ(h.settings.code(), h.companion.link().pairingCode());
    // Stops one second short of the limit and then reaches it exactly, which shows that the code
    // disappears at the limit and not after it.
    h.clock.advance(PhoneLinkSettingsModel::codeShownFor - 1s);
    EXPECT_TRUE(h.settings.codeShown());
    h.clock.advance(1s);
    EXPECT_FALSE(h.settings.codeShown());
    EXPECT_TRUE(h.settings.code().isEmpty());

    // Shown again first, so that it is the pairing, and not the timer, that hides it this time.
    h.settings.toggleCode();
    h.phone.startBrowsing(*h.companion.link().credential());
    ASSERT_TRUE(QM_PUMP_UNTIL(h.companion.link().connected()));
    EXPECT_FALSE(h.settings.codeShown()) << "a completed pairing hides the code";
    EXPECT_FALSE(h.settings.canRevealCode());
    // Two toggles switch the link off and on again. The pairing survives, so the code stays
    // withheld while revoking is still offered.
    h.toggle();
    h.toggle();
    EXPECT_FALSE(h.settings.canRevealCode()) << "not even after a restart of the link";
    EXPECT_TRUE(h.settings.canRevoke());
}

TEST(PhoneLinkSettingsModel, ACopiedCodeIsMarkedSecretAndLeavesTheClipboardAfterAMinute)
{
    SettingsHarness h;
    h.toggle();
    h.settings.toggleCode();
    h.settings.copyCode();
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_EQ(clipboard->text(), h.companion.link().pairingCode());
    // KDE's clipboard manager reads this hint and keeps such an entry out of its history.
    EXPECT_EQ(clipboard->mimeData()->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
    // The code is still there at 59 seconds and gone at exactly 60.
    h.clock.advance(59s);
    EXPECT_EQ(clipboard->text(), h.companion.link().pairingCode());
    h.clock.advance(1s);
    EXPECT_TRUE(clipboard->text().isEmpty());

    h.settings.copyCode();
    // Replaces the code before its minute is over. When the timer fires it must leave the
    // clipboard alone, since the text there is no longer the copied code.
    clipboard->setText(QStringLiteral("something the user copied since"));
    h.clock.advance(60s);
    EXPECT_EQ(clipboard->text(), QStringLiteral("something the user copied since"));
}

TEST(PhoneLinkSettingsModel, SwitchingOffAndRevokingHideTheCodeAndWriteTheSetting)
{
    SettingsHarness h;
    h.toggle();
    h.settings.toggleCode();
    // Switches the link off while the code is on display, so hiding it has to come from the switch
    // and not from the timer.
    h.toggle();
    EXPECT_FALSE(h.settings.codeShown());
    EXPECT_EQ(h.defaults.value(QStringLiteral("phoneLink.enabled")), QJsonValue(false));
    h.toggle();
    h.settings.revoke();
    // revoke() is called directly, without the wait that toggle() includes, so the queues are
    // settled by hand.
    test::settleTaskQueues({&h.companion.link()});
    EXPECT_FALSE(h.settings.canRevoke());
    EXPECT_FALSE(h.settings.running());
    EXPECT_EQ(h.defaults.value(QStringLiteral("phoneLink.enabled")), QJsonValue(false));

    // Revoking dropped the pairing, so switching on again has to save a new key, and that write
    // now fails. The settings model must report it as an error.
    h.keychain.failWritesWith(7);
    h.toggle();
    EXPECT_EQ(h.settings.error(), QString::fromUtf8(linktext::keySaveFailed));
}

TEST(PhoneTaskActivityModel, TasksAreListedNewestFirstAndDeletedOnlyAfterConfirming)
{
    SettingsHarness h;
    h.toggle();
    h.addTasks();
    PhoneTaskActivityModel activity(h.companion.link());
    PhoneTaskListModel& rows = *activity.tasks();
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.index(0).data(PhoneTaskListModel::TitleRole).toString(), QStringLiteral("Letter"));
    EXPECT_EQ(rows.index(2).data(PhoneTaskListModel::ResultRole).toString(), QStringLiteral("Madrid."));
    // The task holds the text in the form the phone is sent; the list has to turn it back into
    // this computer's own language.
    EXPECT_EQ(rows.index(0).data(PhoneTaskListModel::FailureRole).toString(),
              localized(QString::fromUtf8(linktext::incompleteAnswer)))
        << "this computer shows its own texts in its own language";
    EXPECT_TRUE(activity.visible());

    // Kept as an id and not as a row number, because rows move when a task is deleted.
    const QString id = rows.index(1).data(PhoneTaskListModel::IdRole).toString();
    activity.requestDelete(id);
    EXPECT_TRUE(activity.confirmingDelete());
    // A request only marks the task. All three rows stay until it is confirmed.
    EXPECT_EQ(rows.rowCount(), 3);
    activity.dismissDelete();
    EXPECT_EQ(rows.rowCount(), 3);
    // Asked for again because dismissing forgot the task. confirmDelete() takes no id and acts on
    // the one last requested.
    activity.requestDelete(id);
    activity.confirmDelete();
    test::settleTaskQueues({&h.companion.link()});
    EXPECT_FALSE(activity.confirmingDelete());
    EXPECT_EQ(rows.rowCount(), 2);

    // With the middle row deleted, the finished task has moved from row 2 to row 1.
    activity.copyResult(rows.index(1).data(PhoneTaskListModel::IdRole).toString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Madrid."));
}

using test::Look;

// Runs each view test once per look, a pair of theme and language.
class LinkViewsTest : public ::testing::TestWithParam<Look> {
protected:
    void SetUp() override
    {
        // The language goes into the process-wide defaults, so TearDown() has to remove it again
        // or it would leak into later tests.
        SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QString::fromLatin1(GetParam().language));
    }
    void TearDown() override { UserDefaults::standard().remove(SettingsKeys::uiLanguageRaw.name()); }
    void prepare(test::ViewHarness& harness)
    {
        // Has to run before a view is loaded, since the engine must know the link module by then.
        // The theme goes into the harness's own defaults and needs no clean-up.
        LinkViewModule::prepareEngine(harness.engine(), &harness.appearance());
        harness.defaults().setString(SettingsKeys::themeModeRaw.name(), QString::fromLatin1(GetParam().theme));
    }
    QString pictureName(const char* view) const
    {
        // Theme and language are part of the name, so the pictures of one view in different looks
        // do not overwrite each other.
        return QStringLiteral("%1-%2-%3").arg(QString::fromLatin1(view), QString::fromLatin1(GetParam().theme),
                                              QString::fromLatin1(GetParam().language));
    }
};

TEST_P(LinkViewsTest, TheSettingsBlockLoadsWithItsCodeShown)
{
    SettingsHarness h;
    h.toggle();
    h.addTasks();
    h.settings.toggleCode();
    // Declared after the view model's owner, so the view is destroyed first and never outlives the
    // model it is bound to.
    test::ViewHarness harness;
    prepare(harness);
    QQuickItem* item = harness.load(QStringLiteral("PhoneLinkSettings"),
                                    {{QStringLiteral("viewModel"), QVariant::fromValue(&h.settings)}},
                                    {QStringLiteral("Quillmarsh.Link"), QStringLiteral("Quillmarsh.Ui")});
    ASSERT_NE(item, nullptr);
    item->setWidth(560);
    harness.settle();
    const QStringList texts = test::shownTexts(item);
    // The texts are checked in Russian and Spanish only; other languages still get the picture and
    // the check for warnings. The button offers to switch off because the link is running.
    if (QString::fromLatin1(GetParam().language) == u"ru") {
        EXPECT_TRUE(texts.contains(QStringLiteral("Выключить связь"))) << texts.join(u'|').toStdString();
    }
    if (QString::fromLatin1(GetParam().language) == u"es") {
        // The 3 counts the tasks stored by addTasks().
        EXPECT_TRUE(texts.contains(QStringLiteral("Tareas y resultados del teléfono · 3"))) << texts.join(u'|').toStdString();
    }
    test::keepPicture(harness.grab(), pictureName("phone-link-settings"));
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

TEST_P(LinkViewsTest, TheTaskListLoadsWithFinishedRunningAndFailedTasks)
{
    SettingsHarness h;
    h.toggle();
    h.addTasks();
    PhoneTaskActivityModel activity(h.companion.link());
    test::ViewHarness harness;
    prepare(harness);
    QQuickItem* item = harness.load(QStringLiteral("PhoneTaskActivity"),
                                    {{QStringLiteral("viewModel"), QVariant::fromValue(&activity)}},
                                    {QStringLiteral("Quillmarsh.Link"), QStringLiteral("Quillmarsh.Ui")});
    ASSERT_NE(item, nullptr);
    item->setWidth(620);
    harness.settle();
    // Row 0 is the failed task, the newest. Asking to delete it puts the confirmation into the
    // picture as well.
    activity.requestDelete(activity.tasks()->index(0).data(PhoneTaskListModel::IdRole).toString());
    harness.settle();
    test::keepPicture(harness.grab(), pictureName("phone-tasks"));
    // Closes the confirmation before the warnings are read, so that those raised while it closes
    // are caught too.
    activity.dismissDelete();
    harness.settle();
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Looks, LinkViewsTest, test::everyLook(), test::lookName);

} // namespace
} // namespace qm
