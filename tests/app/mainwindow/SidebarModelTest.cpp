// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowFixture.h"
#include "core/Localization.h"
#include "SidebarModel.h"
#include "SidebarRowsModel.h"
#include "core/ApplicationPackage.h"
#include "core/settings/SettingsKeys.h"
#include "support/EventLoop.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Builds a MainWindowModel on the fake services of MainWindowFixture, changes those services or
// the stored settings, and checks what SidebarModel then shows. A change travels from a fake's
// signal or a written setting into the sidebar model, which updates its rows and announces them
// through dataChanged, activityChanged or textsChanged. Some updates have to be in place as soon
// as the call returns, while others are waited for by pumping the event loop. The last test also
// constructs sidebar models directly, so that it can pass in package information of its own.
const SidebarRow& rowOf(const SidebarModel& sidebar, QuillmarshNav nav)
{
    // The section's enum value serves as the row index, so this lookup holds only while the rows
    // stand in enum order. A row inserted in the middle without a matching enum value would make
    // later lookups return the wrong row.
    return sidebar.rows()->rows().at(qsizetype(nav));
}

ModelDownloadCenter::Item download(const QString& id)
{
    // The id doubles as the display name. Tests later remove a download by that same id, as with
    // "whisper".
    ModelDownloadCenter::Item item;
    item.id = id;
    item.displayName = id;
    return item;
}

BatchQueueItem failedVideo()
{
    BatchQueueItem item;
    // A fresh id keeps failed items distinct from one another; the failed state is the part that
    // the sidebar reacts to.
    item.id = QUuid::createUuid();
    item.title = QStringLiteral("clip");
    item.state = BatchItemState::of(BatchItemState::Kind::failed);
    return item;
}

TEST(SidebarModel, ListsTheEightSectionsInOrderWithOneDividerBeforeTheLibrary)
{
    test::MainWindowFixture fixture;
    MainWindowModel window(fixture.environment());
    ASSERT_NE(window.sidebar(), nullptr);
    const SidebarRowsModel& rows = *window.sidebar()->rows();

    ASSERT_EQ(rows.rowCount(), 8);
    const QStringList expected{u"home"_qs,     u"transcribe"_qs, u"translate"_qs, u"record"_qs,
                               u"subtitles"_qs, u"activity"_qs,  u"library"_qs,   u"settings"_qs};
    QStringList names;
    QStringList dividers;
    for (int i = 0; i < rows.rowCount(); ++i) {
        // The rows are read through model roles here, the way a view reads them, rather than
        // through the row structs.
        const QModelIndex index = rows.index(i);
        names << rows.data(index, SidebarRowsModel::NavNameRole).toString();
        // The name was appended just before, so the last entry is the row that the divider stands
        // above. With a divider flag on the seventh row alone, the list ends up holding just
        // "library".
        if (rows.data(index, SidebarRowsModel::DividerBeforeRole).toBool())
            dividers << names.last();
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(dividers, QStringList{u"library"_qs});

    const SidebarRow& home = rowOf(*window.sidebar(), QuillmarshNav::home);
    EXPECT_EQ(home.title, u"Assistant"_qs);
    EXPECT_EQ(home.hint, u"Chat with the assistant — just ask in your own words"_qs);
    // Nothing has been selected yet, so this pins home as the section a new window starts on.
    EXPECT_TRUE(home.isSelected);
    EXPECT_EQ(home.accessibilityValue, u"Selected"_qs);
    EXPECT_EQ(rowOf(*window.sidebar(), QuillmarshNav::record).title, u"Dictate"_qs);
    EXPECT_EQ(rowOf(*window.sidebar(), QuillmarshNav::record).symbol, u"mic.fill"_qs);
}

TEST(SidebarModel, TheHomeRowFollowsTheAssistantSwitch)
{
    test::MainWindowFixture fixture;
    MainWindowModel window(fixture.environment());
    // The spy is attached after the window is built, so rows filled during construction do not
    // enter the count.
    QSignalSpy rowsChanged(window.sidebar()->rows(), &QAbstractItemModel::dataChanged);

    SettingsKeys::assistantEnabled.write(UserDefaults::standard(), false);
    // The written setting reaches the rows through the event loop, hence the pumping. The wait is
    // for exactly one dataChanged; a second one arriving in the same turn would make it time out.
    ASSERT_TRUE(QM_PUMP_UNTIL(rowsChanged.count() == 1));
    const SidebarRow& home = rowOf(*window.sidebar(), QuillmarshNav::home);
    EXPECT_EQ(home.title, u"Home"_qs);
    EXPECT_EQ(home.hint, u"Home — the assistant is off (turn it on in Models & Quality)"_qs);
    // Switching the assistant off renames the row but must not move the user to another section.
    EXPECT_EQ(window.navigation()->selectedNav(), QuillmarshNav::home);

    // Where the language model cannot run, the hint does not point to the switch.
    fixture.withoutLanguageModel();
    // Read with no pumping, so the row has to be up to date when the fixture's call returns. The
    // assistant setting is still off from the step above, which shows that the missing model
    // decides the hint ahead of the switch.
    EXPECT_EQ(rowOf(*window.sidebar(), QuillmarshNav::home).hint, u"Home — the assistant cannot run on this computer"_qs);
}

TEST(SidebarModel, RunningWorkShowsOnTheActivityRowAsItChanges)
{
    test::MainWindowFixture fixture;
    MainWindowModel window(fixture.environment());
    SidebarModel& sidebar = *window.sidebar();
    QSignalSpy activityChanged(&sidebar, &SidebarModel::activityChanged);
    EXPECT_EQ(rowOf(sidebar, QuillmarshNav::activity).mark, SidebarRow::Mark::none);

    fixture.modelDownloads.append(download(u"whisper"_qs));
    const auto job = fixture.transcription.beginJob();
    // One download and one transcription job make two. Waiting here separates them from the
    // listening change below, so that each step can be counted.
    ASSERT_TRUE(QM_PUMP_UNTIL(sidebar.runningActivityCount() == 2));
    fixture.listening->listening = true;
    // The fake's flag is a plain field, so the signal has to be sent by hand; without it the
    // sidebar would keep the old value.
    emit fixture.listening->changed();
    test::drainMainThread();

    EXPECT_EQ(sidebar.runningActivityCount(), 3);
    const SidebarRow& activity = rowOf(sidebar, QuillmarshNav::activity);
    EXPECT_EQ(activity.activityCount, 3);
    EXPECT_EQ(activity.mark, SidebarRow::Mark::count);
    EXPECT_EQ(activity.accessibilityValue, u"Active"_qs);
    EXPECT_TRUE(sidebar.isSectionActive(QuillmarshNav::activity));
    // Listening belongs to the assistant, so it lights the home row as well as adding one to the
    // activity count.
    EXPECT_TRUE(rowOf(sidebar, QuillmarshNav::home).isActive);
    // The count went 0, 1, 2, 3, with one signal for each step. A model that signalled without a
    // change, or merged two steps, would give another number.
    EXPECT_EQ(activityChanged.count(), 3);

    fixture.transcription.endJob(job);
    fixture.modelDownloads.removeAll(u"whisper"_qs);
    fixture.listening->listening = false;
    emit fixture.listening->changed();
    // All three kinds of work have ended, so the count falls from 3 back to 0. The row is fetched
    // again on every turn of the wait.
    ASSERT_TRUE(QM_PUMP_UNTIL(rowOf(sidebar, QuillmarshNav::activity).activityCount == 0));
    EXPECT_EQ(rowOf(sidebar, QuillmarshNav::activity).mark, SidebarRow::Mark::none);
    // The value is empty rather than "Selected" because home still holds the selection.
    EXPECT_EQ(rowOf(sidebar, QuillmarshNav::activity).accessibilityValue, QString());
}

TEST(SidebarModel, EveryObservedControllerRedrawsTheRows)
{
    struct Case {
        const char* name;
        // The change is applied after the window exists, so the rows can follow it only if the
        // sidebar listens to that controller. State set beforehand would be picked up at
        // construction and prove nothing about the connection.
        std::function<void(test::MainWindowFixture&)> change;
        QuillmarshNav activeRow;
    };
    const std::vector<Case> cases = {
        {"dictation records",
         [](test::MainWindowFixture& f) {
             f.dictation->current = DictationControl::State::listening;
             emit f.dictation->changed();
         },
         QuillmarshNav::record},
        {"floating captions run",
         [](test::MainWindowFixture& f) {
             f.liveCaptions->running = true;
             emit f.liveCaptions->changed();
         },
         QuillmarshNav::subtitles},
        {"a translation runs", [](test::MainWindowFixture& f) { f.translationJobs->set(true, false); },
         QuillmarshNav::translate},
        {"a channel batch runs", [](test::MainWindowFixture& f) { f.channelBatch.update([](auto& b) { b.running = true; }); },
         QuillmarshNav::activity},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture and window per case keep work started by one case from lighting rows in
        // the next.
        test::MainWindowFixture fixture;
        MainWindowModel window(fixture.environment());
        QSignalSpy rowsChanged(window.sidebar()->rows(), &QAbstractItemModel::dataChanged);
        c.change(fixture);
        // One change may touch several rows, for example its own row and the activity row, so the
        // check is for at least one redraw and not an exact number.
        EXPECT_GE(rowsChanged.count(), 1);
        const SidebarRow& row = rowOf(*window.sidebar(), c.activeRow);
        EXPECT_TRUE(row.isActive);
        EXPECT_EQ(row.accessibilityValue, u"Active"_qs);
        // The activity row shows its work as a number, while the other rows show a plain active
        // mark.
        EXPECT_EQ(row.mark, c.activeRow == QuillmarshNav::activity ? SidebarRow::Mark::count : SidebarRow::Mark::active);
    }
}

TEST(SidebarModel, AFailureOutranksTheCountAndSelectionOutranksEverything)
{
    test::MainWindowFixture fixture;
    MainWindowModel window(fixture.environment());
    SidebarModel& sidebar = *window.sidebar();

    // Two downloads on their own would give the row a count mark. The failed batch item added next
    // has to replace that mark, although the downloads are still there.
    fixture.modelDownloads.append(download(u"a"_qs));
    fixture.modelDownloads.append(download(u"b"_qs));
    fixture.channelBatch.update([](auto& batch) { batch.items = {failedVideo()}; });
    const SidebarRow& activity = rowOf(sidebar, QuillmarshNav::activity);
    EXPECT_TRUE(sidebar.activityNeedsAttention());
    EXPECT_EQ(activity.mark, SidebarRow::Mark::attention);
    EXPECT_EQ(activity.accessibilityValue, u"Needs attention"_qs);

    sidebar.select(QuillmarshNav::activity);
    EXPECT_EQ(window.navigation()->selectedNav(), QuillmarshNav::activity);
    // Selection takes over the spoken value only. The drawn mark stays at attention, so opening
    // the section does not hide the failure.
    EXPECT_EQ(rowOf(sidebar, QuillmarshNav::activity).accessibilityValue, u"Selected"_qs);
    EXPECT_EQ(rowOf(sidebar, QuillmarshNav::activity).mark, SidebarRow::Mark::attention);
    // Home lost the selection and has no work running, so nothing is left to say about it.
    EXPECT_EQ(rowOf(sidebar, QuillmarshNav::home).accessibilityValue, QString());

    // A selected row whose work runs reads "Selected" too, and only the activity row needs attention.
    fixture.dictation->current = DictationControl::State::listening;
    emit fixture.dictation->changed();
    sidebar.select(QuillmarshNav::record);
    EXPECT_EQ(rowOf(sidebar, QuillmarshNav::record).accessibilityValue, u"Selected"_qs);
    EXPECT_EQ(rowOf(sidebar, QuillmarshNav::record).mark, SidebarRow::Mark::active);
    // The failed batch item is still present here, so the loop shows that the failure does not
    // spread to other rows, not even to record, which is active and selected.
    for (const QuillmarshNav nav : allNavCases) {
        if (nav != QuillmarshNav::activity) {
            EXPECT_FALSE(rowOf(sidebar, nav).needsAttention) << navRawValue(nav).toStdString();
        }
    }
}

TEST(SidebarModel, PressingARowSelectsItsSectionAndRedrawsOnlyTheTwoRowsConcerned)
{
    test::MainWindowFixture fixture;
    MainWindowModel window(fixture.environment());
    SidebarModel& sidebar = *window.sidebar();
    QSignalSpy rowsChanged(sidebar.rows(), &QAbstractItemModel::dataChanged);

    sidebar.select(QuillmarshNav::subtitles);
    EXPECT_EQ(window.navigation()->selectedNav(), QuillmarshNav::subtitles);
    // Selecting subtitles has an effect beyond the rows: the live captions service is attached,
    // and a single press must do so once.
    EXPECT_EQ(fixture.liveCaptions->calls().count(u"liveCaptions.attach"_qs), 1);
    // Two separate signals are expected, the row losing the selection first and then the one
    // gaining it. One signal spanning rows 0 to 4 would redraw the rows between them for nothing.
    ASSERT_EQ(rowsChanged.count(), 2);
    EXPECT_EQ(rowsChanged.at(0).at(0).value<QModelIndex>().row(), int(QuillmarshNav::home));
    EXPECT_EQ(rowsChanged.at(1).at(0).value<QModelIndex>().row(), int(QuillmarshNav::subtitles));
    EXPECT_FALSE(rowOf(sidebar, QuillmarshNav::home).isSelected);
    EXPECT_TRUE(rowOf(sidebar, QuillmarshNav::subtitles).isSelected);
}

TEST(SidebarModel, TextsFollowTheInterfaceLanguage)
{
    test::MainWindowFixture fixture;
    MainWindowModel window(fixture.environment());
    SidebarModel& sidebar = *window.sidebar();
    QSignalSpy textsChanged(&sidebar, &SidebarModel::textsChanged);
    // The lookup key is the English text itself, so in English it comes back unchanged.
    EXPECT_EQ(localized(QStringLiteral("Quillmarsh navigation")), u"Quillmarsh navigation"_qs);

    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"ru"_qs);
    ASSERT_TRUE(QM_PUMP_UNTIL(textsChanged.count() == 1));
    EXPECT_EQ(rowOf(sidebar, QuillmarshNav::library).title, u"Библиотека"_qs);
    EXPECT_EQ(rowOf(sidebar, QuillmarshNav::home).accessibilityValue, u"Выбрано"_qs);
    // Only the first word is compared, since the number after it depends on the package: "Версия
    // 0.8" would be cut to "Версия".
    EXPECT_EQ(sidebar.versionLine().section(u' ', 0, 0), u"Версия"_qs);

    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"es"_qs);
    // The spy is not cleared between languages, so the second change brings the total to 2.
    ASSERT_TRUE(QM_PUMP_UNTIL(textsChanged.count() == 2));
    EXPECT_EQ(rowOf(sidebar, QuillmarshNav::library).title, u"Biblioteca"_qs);
    EXPECT_EQ(localized(QStringLiteral("Quillmarsh navigation")), u"Navegación de Quillmarsh"_qs);
    EXPECT_EQ(localized(QStringLiteral("Active")), u"Activo"_qs);
}

TEST(SidebarModel, TheVersionLineReadsThePackageAndFallsBackWithoutAUsableVersion)
{
    struct Case {
        const char* name;
        QJsonObject info;
        QString line;
    };
    const std::vector<Case> cases = {
        {"a short version", {{u"CFBundleShortVersionString"_qs, u"2.1"_qs}}, u"Version 2.1"_qs},
        {"no key", {{u"CFBundleVersion"_qs, u"77"_qs}}, u"Version 0.8"_qs},
        {"a version that is not text", {{u"CFBundleShortVersionString"_qs, 2.1}}, u"Version 0.8"_qs},
        {"no dictionary at all", {}, u"Version 0.8"_qs},
    };
    // The expected lines in the table are English, so the language is set explicitly before any
    // model is built.
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
    test::MainWindowFixture fixture;
    MainWindowModel window(fixture.environment());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ApplicationPackage package(c.info);
        // A second sidebar model on the same window is enough here; the package is the one input
        // that differs between cases. A missing key, a number in place of text and an empty object
        // all have to end in the same fallback, 0.8.
        SidebarModel sidebar(window, package);
        EXPECT_EQ(sidebar.versionLine(), c.line);
    }
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"es"_qs);
    const ApplicationPackage package({{u"CFBundleShortVersionString"_qs, u"2.1"_qs}});
    // The language was written before this model was made, so the line is right at once and needs
    // no pumping.
    EXPECT_EQ(SidebarModel(window, package).versionLine(), u"Versión 2.1"_qs);
}

} // namespace
} // namespace qm
