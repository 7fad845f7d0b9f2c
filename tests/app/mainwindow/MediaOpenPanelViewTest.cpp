// SPDX-License-Identifier: GPL-3.0-or-later
// The open panel's view: it loads without a warning in both themes and the
// three interface languages, offers files or a folder when the chooser asks,
// and a closed choice picks nothing.
#include "DialogMediaFileChooser.h"
#include "MainWindowModule.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace qm {
namespace {

const QStringList moduleImports{u"Quillmarsh.MainWindow"_qs, u"Quillmarsh.Ui"_qs};

using test::keepPicture;

bool showsText(QObject* root, const QString& text)
{
    if (root == nullptr)
        return false;
    if (root->property("text").toString() == text && root->property("visible").toBool())
        return true;
    const auto children = root->children();
    return std::any_of(children.begin(), children.end(), [&](QObject* child) { return showsText(child, text); });
}

// The panel over `chooser` in a window of `size`, as the main window lays it.
QQuickItem* loadPanel(test::ViewHarness& harness, DialogMediaFileChooser& chooser, QSize size = {720, 460})
{
    MainWindowModule::prepareEngine(harness.engine(), &harness.appearance());
    harness.window().resize(size);
    return harness.load(u"MediaOpenPanel"_qs,
                        {{u"chooser"_qs, QVariant::fromValue(&chooser)}, {u"width"_qs, size.width()},
                         {u"height"_qs, size.height()}},
                        moduleImports);
}

class MediaOpenPanelViewTest : public ::testing::TestWithParam<const char*> {
protected:
    QString theme() const { return QString::fromLatin1(GetParam()); }
    void TearDown() override { UserDefaults::standard().remove(SettingsKeys::uiLanguageRaw.name()); }
};

TEST_P(MediaOpenPanelViewTest, TheChoiceOfFilesOrAFolderOpensOnRequestInEveryLanguage)
{
    struct Case {
        QString language;
        QString filesTitle;
        QString folderTitle;
    };
    const Case cases[] = {
        {u"en"_qs, u"Choose Files…"_qs, u"Choose a Folder…"_qs},
        {u"ru"_qs, u"Выбрать файлы…"_qs, u"Выбрать папку…"_qs},
        {u"es"_qs, u"Elegir archivos…"_qs, u"Elegir una carpeta…"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language.toStdString());
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), c.language);
        DialogMediaFileChooser chooser;
        QSignalSpy chosen(&chooser, &MediaFileChooser::chosen);
        test::ViewHarness harness;
        harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
        QQuickItem* panel = loadPanel(harness, chooser);
        ASSERT_NE(panel, nullptr);
        QObject* overlay = harness.window().contentItem();
        EXPECT_FALSE(showsText(overlay, c.filesTitle));

        chooser.open();
        harness.settle();
        auto* files = test::findNamed(overlay, u"openPanelFiles"_qs);
        auto* folder = test::findNamed(overlay, u"openPanelFolder"_qs);
        ASSERT_NE(files, nullptr);
        ASSERT_NE(folder, nullptr);
        EXPECT_EQ(files->property("text").toString(), c.filesTitle);
        EXPECT_EQ(folder->property("text").toString(), c.folderTitle);
        EXPECT_TRUE(files->isVisible());
        const QImage picture = harness.grab();
        EXPECT_FALSE(picture.isNull());
        keepPicture(picture, u"media-open-panel-"_qs + c.language + u"-"_qs + theme());

        auto* cancel = test::findNamed(overlay, u"openPanelCancel"_qs);
        ASSERT_NE(cancel, nullptr);
        QMetaObject::invokeMethod(cancel, "clicked");
        EXPECT_TRUE(QM_PUMP_UNTIL(!files->isVisible()));
        EXPECT_EQ(chosen.count(), 0);
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }
}

// The open panel over a chooser, with the choice of files or a folder shown.
class OpenPanelFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainWindowModule::prepareEngine(harness.engine(), &harness.appearance());
        harness.window().resize(900, 640);
    }
    QQuickItem* loadAndOpen()
    {
        QQuickItem* panel = harness.load(u"MediaOpenPanel"_qs,
                                         {{u"chooser"_qs, QVariant::fromValue(&chooser)}, {u"width"_qs, 900},
                                          {u"height"_qs, 640}},
                                         moduleImports);
        if (panel != nullptr) {
            chooser.open();
            harness.settle();
        }
        return panel;
    }
    QQuickItem* shown(const char* name) { return test::findNamed(harness.window().contentItem(), QString::fromLatin1(name)); }
    // Opens the dialog `dialog` in `folder` with the choice's `button`, and
    // returns the entry that shows `entryName` once the dialog lists it.
    QQuickItem* openDialogAt(const char* dialog, const char* button, const QString& folder, const QString& entryName)
    {
        QObject* opened = test::findNamed<QObject>(harness.window().contentItem(), QString::fromLatin1(dialog));
        if (opened == nullptr)
            return nullptr;
        opened->setProperty("currentFolder", QUrl::fromLocalFile(folder));
        click(shown(button));
        QM_PUMP_UNTIL(test::findShowing(harness.window().contentItem(), entryName) != nullptr);
        harness.settle();
        keepPicture(harness.grab(), u"media-open-panel-"_qs + QString::fromLatin1(dialog));
        return test::findShowing(harness.window().contentItem(), entryName);
    }
    void click(QQuickItem* item)
    {
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(&harness.window(), Qt::LeftButton, Qt::NoModifier,
                          item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
        harness.settle();
    }

    DialogMediaFileChooser chooser;
    QSignalSpy chosen{&chooser, &MediaFileChooser::chosen};
    test::ViewHarness harness;
};

// Qt's own file dialogs are built from the folder list module. Where it cannot
// load (here a module that is not installed stands in for it), choosing files
// or a folder keeps the choice open and says what is missing, instead of
// taking the window down.
TEST_F(OpenPanelFixture, ADialogThatCannotLoadSaysWhatIsMissingInsteadOfCrashing)
{
    QQuickItem* panel = loadAndOpen();
    ASSERT_NE(panel, nullptr) << harness.warnings().join(u'\n').toStdString();
    panel->setProperty("dialogModule", u"Qt.labs.notinstalled"_qs);

    for (const char* button : {"openPanelFiles", "openPanelFolder"}) {
        SCOPED_TRACE(button);
        click(shown(button));
        QQuickItem* failure = shown("openPanelFailure");
        ASSERT_NE(failure, nullptr);
        EXPECT_TRUE(failure->isVisible());
        EXPECT_TRUE(failure->property("text").toString().contains(u"qml6-module-qt-labs-folderlistmodel"_qs));
        EXPECT_TRUE(shown(button)->isVisible()) << "the choice stays open";
    }
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    keepPicture(harness.grab(), u"media-open-panel-dialog-missing"_qs);
}

// Choosing files opens Qt's own dialog (offscreen there is no desktop one); a
// double click on a WAV in it hands that file to the chooser, so to the
// window's job preparation; choosing a folder hands over the folder picked in
// its dialog.
TEST_F(OpenPanelFixture, ChosenFilesAndAChosenFolderReachTheChooser)
{
    QTemporaryDir media;
    const QUrl wav = QUrl::fromLocalFile(media.filePath(u"talk.wav"_qs));
    QFile(wav.toLocalFile()).open(QIODevice::WriteOnly);
    ASSERT_NE(loadAndOpen(), nullptr) << harness.warnings().join(u'\n').toStdString();

    QQuickItem* entry = openDialogAt("filesDialog", "openPanelFiles", media.path(), u"talk.wav"_qs);
    ASSERT_NE(entry, nullptr);
    QTest::mouseDClick(&harness.window(), Qt::LeftButton, Qt::NoModifier,
                       entry->mapToScene({entry->width() / 2, entry->height() / 2}).toPoint());
    ASSERT_TRUE(QM_PUMP_UNTIL(!chosen.isEmpty()));
    EXPECT_EQ(chosen.takeFirst().first().value<QList<QUrl>>(), QList<QUrl>{wav});

    ASSERT_TRUE(QDir(media.path()).mkdir(u"talks"_qs));
    chooser.open();
    harness.settle();
    click(openDialogAt("folderDialog", "openPanelFolder", media.path(), u"talks"_qs));
    click(test::findShowing(harness.window().contentItem(), chooser.acceptTitle()));
    ASSERT_TRUE(QM_PUMP_UNTIL(!chosen.isEmpty()));
    EXPECT_EQ(chosen.takeFirst().first().value<QList<QUrl>>(),
              QList<QUrl>{QUrl::fromLocalFile(media.filePath(u"talks"_qs))});
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

TEST(DialogMediaFileChooser, APickIsHandedOnAndAnEmptyOneIsNot)
{
    DialogMediaFileChooser chooser;
    QSignalSpy requested(&chooser, &DialogMediaFileChooser::openRequested);
    QSignalSpy chosen(&chooser, &MediaFileChooser::chosen);
    chooser.open();
    EXPECT_EQ(requested.count(), 1);
    chooser.choose({});
    EXPECT_EQ(chosen.count(), 0);
    chooser.choose({QUrl::fromLocalFile(u"/media/talk.mp3"_qs)});
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.first().first().value<QList<QUrl>>(), QList<QUrl>{QUrl::fromLocalFile(u"/media/talk.mp3"_qs)});
    EXPECT_EQ(chooser.acceptTitle(), u"Transcribe"_qs);
    ASSERT_EQ(chooser.nameFilters().size(), 1);
    EXPECT_TRUE(chooser.nameFilters().first().contains(u"*.MP3"_qs));
}

// The application's file dialogs, as the Translate section opens them: what
// each open asked for, and a pick handed back by the test.
class RecordingDialogs : public SourceFileChooser {
public:
    using SourceFileChooser::SourceFileChooser;
    void chooseFiles(const QString& title, const QString& acceptLabel, const QStringList& nameFilters) override
    {
        asked << u"files "_qs + title + u" · "_qs + acceptLabel;
        filters = nameFilters;
    }
    void chooseFolder(const QString& title, const QString& acceptLabel) override
    {
        asked << u"folder "_qs + title + u" · "_qs + acceptLabel;
    }
    QStringList asked;
    QStringList filters;
};

// Given the application's dialogs, the panel's Files and Folder buttons open
// those (the Translate section's, with Qt's places where no portal runs)
// instead of the view's own, and their pick is the chooser's.
TEST(DialogMediaFileChooser, TheApplicationsDialogsOpenInsteadOfTheViewsOwn)
{
    RecordingDialogs dialogs;
    DialogMediaFileChooser chooser(&dialogs);
    QSignalSpy chosen(&chooser, &MediaFileChooser::chosen);
    test::ViewHarness harness;
    QQuickItem* panel = loadPanel(harness, chooser);
    ASSERT_NE(panel, nullptr);
    for (const char* button : {"openPanelFiles", "openPanelFolder"}) {
        chooser.open();
        harness.settle();
        QQuickItem* shownButton = test::findNamed(harness.window().contentItem(), QString::fromLatin1(button));
        ASSERT_NE(shownButton, nullptr);
        QTest::mouseClick(&harness.window(), Qt::LeftButton, Qt::NoModifier,
                          shownButton->mapToScene({shownButton->width() / 2, shownButton->height() / 2}).toPoint());
        harness.settle();
        QObject* choice = test::findNamed<QObject>(panel, u"openPanelChoice"_qs);
        ASSERT_NE(choice, nullptr);
        EXPECT_FALSE(choice->property("opened").toBool()) << "the choice closes";
    }
    const QString title = chooser.message() + u" · "_qs + chooser.acceptTitle();
    EXPECT_EQ(dialogs.asked, (QStringList{u"files "_qs + title, u"folder "_qs + title}));
    EXPECT_EQ(dialogs.filters, chooser.nameFilters());
    for (const char* own : {"filesDialog", "folderDialog"})
        EXPECT_FALSE(test::findNamed<QObject>(panel, QString::fromLatin1(own))->property("visible").toBool()) << own;

    emit dialogs.chosen({QUrl::fromLocalFile(u"/media/talk.mp3"_qs)});
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.first().first().value<QList<QUrl>>(), QList<QUrl>{QUrl::fromLocalFile(u"/media/talk.mp3"_qs)});
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Themes, MediaOpenPanelViewTest, ::testing::Values("dark", "light"));

} // namespace
} // namespace qm
