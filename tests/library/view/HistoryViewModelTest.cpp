// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryViewFixture.h"

#include "core/Localization.h"
#include "core/MenuBarNotifications.h"
#include "core/settings/SettingsKeys.h"
#include "library/view/LibrarySourceChoicesModel.h"
#include "support/FailureCauseCases.h"
#include "support/WiringFault.h"

#include <functional>
#include <stdexcept>
#include <string>

namespace qm::test {
namespace {

class HistoryViewModelTest : public HistoryViewFixture {};

// The clocks come from the library section; a view made without one, or
// with a detail without one, names what is missing instead of timing the
// search or the find on the system clock.
TEST_F(HistoryViewModelTest, AViewMadeWithoutItsSearchOrFindClockNamesIt)
{
    open({});
    const struct {
        const char* missing;
        std::function<void(HistoryViewEnvironment&)> leaveOut;
        std::string fault;
    } cases[] = {
        {"search clock", [](auto& e) { e.clock = nullptr; }, "HistoryViewModel was made without its clock"},
        {"find clock", [](auto& e) { e.detail.clock = nullptr; }, "HistoryDetailViewModel was made without its clock"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        HistoryViewEnvironment given = environment();
        c.leaveOut(given);
        EXPECT_EQ(wiringFaultOf([&] { HistoryViewModel made(given); }), c.fault);
    }
}

// Opening shows the window's requested item, else the newest; the query, the
// filter and the meaning toggle of an earlier visit are gone.
TEST_F(HistoryViewModelTest, EachOpeningStartsAfreshOnTheRequestedItem)
{
    const HistoryItem newest = filed(QStringLiteral("Newest"), 10, HistorySource::file);
    const HistoryItem older = filed(QStringLiteral("Older"), 20, HistorySource::dictation);
    open({newest, older});
    EXPECT_EQ(shownTitle(), QStringLiteral("Newest"));

    view->list()->setQuery(QStringLiteral("Old"));
    view->list()->setSemantic(true);
    view->chooseSource(QStringLiteral("dictation"));
    view->selectRow(idOf(older));
    window.requested = newest.id;
    view->appear();

    EXPECT_EQ(view->list()->query(), QString());
    EXPECT_FALSE(view->list()->semantic());
    EXPECT_EQ(view->list()->sourceFilterName(), QString());
    EXPECT_EQ(shownTitle(), QStringLiteral("Newest"));

    // An id the store does not hold is ignored: the newest is shown.
    window.requested = QUuid::createUuid();
    view->selectRow(idOf(older));
    view->appear();
    EXPECT_EQ(shownTitle(), QStringLiteral("Newest"));
}

// The detail follows the shown row and the search text as typed, and a
// request for a hidden item clears the search and the filter.
TEST_F(HistoryViewModelTest, TheDetailFollowsTheListAndRequestsClearHidingFilters)
{
    const HistoryItem memo = filed(QStringLiteral("Memo"), 10, HistorySource::voiceMemo);
    const HistoryItem link = filed(QStringLiteral("Link talk"), 20, HistorySource::url);
    open({memo, link});

    view->chooseSource(QStringLiteral("url"));
    EXPECT_EQ(shownTitle(), QStringLiteral("Link talk"));
    view->list()->setQuery(QStringLiteral(" talk"));
    EXPECT_EQ(view->detail()->query(), QStringLiteral(" talk"));

    view->showRequestedItem(memo.id);
    EXPECT_EQ(shownTitle(), QStringLiteral("Memo"));
    EXPECT_EQ(view->list()->query(), QString());
    EXPECT_EQ(view->list()->sourceFilterName(), QString());
    EXPECT_EQ(view->detail()->query(), QString());
}

// With an edit open, choosing another row asks first: keeping the edit keeps
// the row, discarding ends the edit and then selects the chosen row.
TEST_F(HistoryViewModelTest, ChoosingAnotherRowWhileEditingAsksToDiscard)
{
    const HistoryItem first = filed(QStringLiteral("First"), 10, HistorySource::file);
    const HistoryItem second = filed(QStringLiteral("Second"), 20, HistorySource::file);
    open({first, second});
    view->detail()->beginEditing();
    ASSERT_TRUE(view->detail()->isEditing());

    view->selectRow(idOf(second));
    EXPECT_TRUE(view->showDiscardConfirm());
    EXPECT_EQ(shownTitle(), QStringLiteral("First"));

    view->keepEditing();
    EXPECT_FALSE(view->showDiscardConfirm());
    EXPECT_TRUE(view->detail()->isEditing());
    EXPECT_EQ(shownTitle(), QStringLiteral("First"));

    view->selectRow(idOf(second));
    view->confirmDiscard();
    EXPECT_FALSE(view->detail()->isEditing());
    EXPECT_EQ(shownTitle(), QStringLiteral("Second"));
    EXPECT_TRUE(window.calls.isEmpty());

    // Without an edit a row is chosen at once.
    view->selectRow(idOf(first));
    EXPECT_FALSE(view->showDiscardConfirm());
    EXPECT_EQ(shownTitle(), QStringLiteral("First"));
}

// Leaving with an edit open is held until the user discards; then the window goes on.
TEST_F(HistoryViewModelTest, LeavingWhileEditingWaitsForDiscard)
{
    open({filed(QStringLiteral("Only"), 10, HistorySource::file)});
    EXPECT_TRUE(view->mayLeave());

    view->detail()->beginEditing();
    EXPECT_FALSE(view->mayLeave());
    EXPECT_TRUE(view->showDiscardConfirm());
    EXPECT_TRUE(window.calls.isEmpty());

    view->confirmDiscard();
    EXPECT_EQ(window.calls, QStringList{QStringLiteral("continueLeaving")});
    EXPECT_FALSE(view->detail()->isEditing());
    EXPECT_TRUE(view->mayLeave());
}

// While the editing flag is up no deletion starts, from any entry; the
// clear-all help says why.
TEST_F(HistoryViewModelTest, AnOpenEditDisablesEveryDeletion)
{
    const HistoryItem single = filed(QStringLiteral("Single"), 10, HistorySource::file);
    const HistoryItem filedAway = filed(QStringLiteral("Filed"), 20, HistorySource::file, QStringLiteral("Box"));
    open({single, filedAway});
    QSignalSpy editingChanged(view.get(), &HistoryViewModel::editingChanged);
    editing.setEditing(true);

    EXPECT_EQ(editingChanged.count(), 1);
    EXPECT_FALSE(view->deletionsEnabled());
    EXPECT_EQ(view->clearAllHelp(), QStringLiteral("Save or cancel the edit first"));
    view->deleteItem(idOf(single));
    view->deleteFolder(filedAway.folderID->toString(QUuid::WithoutBraces));
    view->requestClearAll();
    view->confirmClearAll();
    EXPECT_FALSE(view->showClearConfirm());
    EXPECT_EQ(store->itemCount(), 2);
    EXPECT_FALSE(store->hasPendingUndo());

    editing.setEditing(false);
    EXPECT_TRUE(view->deletionsEnabled());
    EXPECT_EQ(view->clearAllHelp(), QStringLiteral("Clear all history"));
}

// Deleting one row labels the undo with its title; the shown row moves to
// the first remaining one.
TEST_F(HistoryViewModelTest, DeletingTheShownRowShowsTheNextAndLabelsTheUndo)
{
    const HistoryItem first = filed(QStringLiteral("First"), 10, HistorySource::file);
    const HistoryItem second = filed(QStringLiteral("Second"), 20, HistorySource::file);
    open({first, second});

    view->deleteItem(idOf(first));
    ASSERT_TRUE(QM_PUMP_UNTIL(!store->isRemoving()));

    EXPECT_EQ(names(*store), QStringList{QStringLiteral("Second")});
    EXPECT_EQ(store->pendingUndoLabel(), QStringLiteral("Deleted “First”"));
    EXPECT_EQ(shownTitle(), QStringLiteral("Second"));
    EXPECT_EQ(view->list()->selectedIdText(), idOf(second));
}

// A folder's menu entry and its deletion count the store's items of the
// folder, even those the search hides.
TEST_F(HistoryViewModelTest, DeletingAFolderTakesEveryItemOfItWhateverTheSearchShows)
{
    const HistoryItem kept = filed(QStringLiteral("Loose"), 5, HistorySource::file);
    const HistoryItem alpha = filed(QStringLiteral("Alpha part"), 10, HistorySource::file, QStringLiteral("Trip"));
    const HistoryItem beta = filed(QStringLiteral("Beta part"), 20, HistorySource::file, QStringLiteral("Trip"));
    open({kept, alpha, beta});
    const QString folder = alpha.folderID->toString(QUuid::WithoutBraces);

    view->list()->setQuery(QStringLiteral("Alpha"));
    finishMatching();
    ASSERT_EQ(view->list()->filteredCount(), 1);
    EXPECT_EQ(view->deleteFolderTitle(folder), QStringLiteral("Delete folder (2 items)"));

    view->deleteFolder(folder);
    ASSERT_TRUE(QM_PUMP_UNTIL(!store->isRemoving()));
    EXPECT_EQ(names(*store), QStringList{QStringLiteral("Loose")});
    EXPECT_EQ(store->pendingUndoLabel(), QStringLiteral("Deleted “Trip” · 2 items"));

    store->undoLastDelete();
    ASSERT_TRUE(QM_PUMP_UNTIL(!store->isUndoing()));
    EXPECT_EQ(store->itemCount(), 3);
}

// "Delete All" asks first; cancel changes nothing; confirming empties the
// library, leaves nothing selected and one undo brings everything back.
TEST_F(HistoryViewModelTest, ClearAllAsksThenDeletesEverythingUnderOneUndo)
{
    open({filed(QStringLiteral("One"), 10, HistorySource::file), filed(QStringLiteral("Two"), 20, HistorySource::url)});

    view->requestClearAll();
    EXPECT_TRUE(view->showClearConfirm());
    view->cancelClearAll();
    EXPECT_FALSE(view->showClearConfirm());
    EXPECT_EQ(store->itemCount(), 2);

    view->requestClearAll();
    view->confirmClearAll();
    ASSERT_TRUE(QM_PUMP_UNTIL(!store->isRemoving()));
    EXPECT_FALSE(view->showClearConfirm());
    EXPECT_EQ(store->itemCount(), 0);
    EXPECT_FALSE(view->detail()->hasItem());
    EXPECT_EQ(view->list()->selection(), std::nullopt);
    EXPECT_EQ(store->pendingUndoLabel(), QStringLiteral("Cleared all history · 2 items"));

    store->undoLastDelete();
    ASSERT_TRUE(QM_PUMP_UNTIL(!store->isUndoing()));
    EXPECT_EQ(store->itemCount(), 2);
}

// Add files posts the window's notification; the folder button goes to the window.
TEST_F(HistoryViewModelTest, AddFilesAndTheFolderButtonReachTheWindow)
{
    open({filed(QStringLiteral("One"), 10, HistorySource::file)});
    QSignalSpy addFiles(&navigation, &MenuBarNotifications::ostrelAddFiles);

    view->requestAddFiles();
    view->openHistoryFolder();

    EXPECT_EQ(addFiles.count(), 1);
    EXPECT_EQ(window.calls, QStringList{QStringLiteral("openHistoryFolder")});
}

// The source menu names the current choice and marks only it.
TEST_F(HistoryViewModelTest, TheSourceMenuMarksOnlyTheCurrentChoice)
{
    open({filed(QStringLiteral("One"), 10, HistorySource::dictation)});
    LibrarySourceChoicesModel& choices = *view->sourceChoices();
    const auto checkedNames = [&] {
        QStringList names;
        for (int row = 0; row < choices.rowCount(); ++row) {
            if (choices.data(choices.index(row), LibrarySourceChoicesModel::CheckedRole).toBool())
                names.append(choices.data(choices.index(row), LibrarySourceChoicesModel::NameRole).toString());
        }
        return names;
    };
    EXPECT_EQ(checkedNames(), QStringList{QStringLiteral("All")});

    view->chooseSource(QStringLiteral("dictation"));
    EXPECT_EQ(choices.currentName(), QStringLiteral("Dictation"));
    EXPECT_EQ(checkedNames(), QStringList{QStringLiteral("Dictation")});

    view->chooseSource(QString());
    EXPECT_EQ(choices.currentName(), QStringLiteral("All"));
    EXPECT_EQ(checkedNames(), QStringList{QStringLiteral("All")});
}

// The empty state names the dictation key of "hotkey.modifier" as a Linux
// keyboard labels it, in every interface language; a value that names no key
// reads as the default key.
TEST_F(HistoryViewModelTest, TheEmptyStateNamesTheDictationKeyByItsLinuxName)
{
    open({});
    const struct {
        const char* raw;
        const char* key;
    } english[] = {{"rightOption", "Right Alt"}, {"rightShift", "Right Shift"}, {"rightControl", "Right Ctrl"},
                   {"fn", "Fn"},                 {"rightCommand", "Right Super"}, {"capsLock", "Right Super"}};
    for (const auto& c : english) {
        defaults.setString(SettingsKeys::hotkeyModifierRaw.name(), QString::fromUtf8(c.raw));
        EXPECT_EQ(view->emptyMessage(),
                  QStringLiteral("Open a file, record a Voice Memo, or press %1 anywhere — your transcripts show up here.")
                      .arg(QString::fromUtf8(c.key)))
            << c.raw;
    }

    defaults.setString(SettingsKeys::hotkeyModifierRaw.name(), QStringLiteral("rightCommand"));
    for (const auto& [language, key] : {std::pair{"ru", "Правый Super"}, std::pair{"es", "Super derecho"}}) {
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QString::fromUtf8(language));
        EXPECT_TRUE(view->emptyMessage().contains(QString::fromUtf8(key))) << view->emptyMessage().toStdString();
        EXPECT_FALSE(view->emptyMessage().contains(u'⌘')) << language;
    }
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("en"));
}

// A failed store operation shows in its user-facing form (the plain fallback
// unless model names are shown) until dismissed.
TEST_F(HistoryViewModelTest, TheSaveErrorShowsThePlainTextUntilDismissed)
{
    const HistoryItem only = filed(QStringLiteral("Only"), 10, HistorySource::file);
    open({only}, failingTrash());
    QSignalSpy errorChanged(view.get(), &HistoryViewModel::saveErrorChanged);

    view->deleteItem(idOf(only));
    ASSERT_TRUE(QM_PUMP_UNTIL(!store->isRemoving()));
    ASSERT_TRUE(store->lastSaveError().has_value());
    EXPECT_GE(errorChanged.count(), 1);
    EXPECT_EQ(view->saveError(),
              QStringLiteral("History could not be saved. Check permissions and free disk space, then try again."));
    EXPECT_EQ(store->itemCount(), 1);
    UserDefaults::standard().setBoolean(SettingsKeys::showModelNames.name(), true);
    EXPECT_EQ(view->saveError(), QStringLiteral("“Only” could not be deleted. It remains in the Library. Try again."));
    UserDefaults::standard().setBoolean(SettingsKeys::showModelNames.name(), false);

    view->dismissSaveError();
    EXPECT_EQ(view->saveError(), QString());
}

// A save that fails for a known cause, told in the writer's words, shows
// that cause's sentence in every interface language, with model names hidden.
TEST_F(HistoryViewModelTest, ASaveThatFailsForAKnownCauseShowsItsSentence)
{
    const HistoryItem only = filed(QStringLiteral("Only"), 10, HistorySource::file);
    QString words;
    HistoryStore::Dependencies given = dependencies();
    given.writeRecord = [&words](const QString&, const HistoryItem&) { throw std::runtime_error(words.toStdString()); };
    open({only}, given);
    for (const char* language : interfaceLanguages) {
        const InterfaceLanguageScope scope(language);
        for (const FailureCauseCase& cause : failureCauseCases()) {
            SCOPED_TRACE(std::string(language) + " · " + cause.name);
            words = cause.written(false);
            EXPECT_FALSE(store->save(store->items().front()));
            EXPECT_EQ(view->saveError(), cause.sentence());
        }
    }
}

// The view's texts follow the interface language.
TEST_F(HistoryViewModelTest, TextsFollowTheInterfaceLanguage)
{
    open({filed(QStringLiteral("One"), 10, HistorySource::file)});
    QSignalSpy texts(view.get(), &HistoryViewModel::textsChanged);

    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("ru"));
    EXPECT_GE(texts.count(), 1);
    EXPECT_EQ(localized(QStringLiteral("Search history…")), QStringLiteral("Поиск в истории…"));
    EXPECT_EQ(view->sourceChoices()->currentName(), QStringLiteral("Все"));

    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("es"));
    EXPECT_EQ(localized(QStringLiteral("Clear all history?")), QStringLiteral("¿Borrar todo el historial?"));
    EXPECT_EQ(view->meaningValue(), QStringLiteral("Desactivado"));
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("en"));
}

} // namespace
} // namespace qm::test
