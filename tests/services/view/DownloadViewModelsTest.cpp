// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/DownloadOptionsSheetModel.h"
#include "services/view/DownloadedResultCardModel.h"

#include "services/ScriptedVideoWork.h"
#include "base/Clock.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "support/fakes/FakeFileManager.h"

#include <QFile>
#include <QSignalSpy>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace qm {
namespace {

using MediaDownloader::VideoFormat;
using Kind = VideoFormat::Kind;

// A row without the named key gives an empty string and is not skipped, so the result has one
// entry per row and stays aligned with the other columns.
QStringList field(const QVariantList& rows, const char* name)
{
    QStringList values;
    for (const QVariant& row : rows)
        values << row.toMap().value(QString::fromLatin1(name)).toString();
    return values;
}

TEST(DownloadOptionsSheetModel, RowsAreSplitTitledAndSizedAsOffered)
{
    // Kind alone does not decide the section. Stream is of kind video but carries 0 where 1080p
    // carries 1080, and it is expected among the sound rows, while Best available with -1 stays
    // with the video.
    const QList<VideoFormat> formats{{-1, QStringLiteral("Best available"), Kind::video, 52'000'000},
                                     {1080, QStringLiteral("1080p"), Kind::video, std::nullopt},
                                     {0, QStringLiteral("Stream"), Kind::video, std::nullopt},
                                     {0, QStringLiteral("M4A"), Kind::audioM4A, 3'400'000},
                                     {0, QStringLiteral("Opus 129 kbps"), Kind::audioOriginal, 3'100'000},
                                     {0, QStringLiteral("WAV"), Kind::audioWAV, 21'000'000}};
    std::optional<VideoFormat> picked;
    int cancels = 0;
    DownloadOptionsSheetModel sheet(QStringLiteral("Clip"), formats, [&](const VideoFormat& f) { picked = f; },
                                    [&] { ++cancels; });
    EXPECT_EQ(field(sheet.videoRows(), "title"), (QStringList{"Best available", "1080p"}));
    EXPECT_EQ(field(sheet.videoRows(), "symbol"), (QStringList{"film", "film"}));
    // Sizes are in decimal megabytes, so 52'000'000 bytes read as 52 MB; a format of unknown size
    // gets an empty string, not a zero.
    EXPECT_EQ(field(sheet.videoRows(), "size"), (QStringList{QStringLiteral("≈ 52 MB"), QString()}));
    EXPECT_EQ(field(sheet.soundRows(), "title"),
              (QStringList{"Stream", "M4A — plays anywhere", "As the site sends it (Opus 129 kbps)", "WAV — uncompressed"}));
    EXPECT_EQ(field(sheet.soundRows(), "symbol"), (QStringList{"waveform", "waveform", "waveform", "waveform"}));
    EXPECT_EQ(field(sheet.soundRows(), "subtitle"),
              (QStringList{QString(), "For phones, players and transcription", "Exactly what the site serves, unconverted",
                           "For editing and DJ software"}));
    EXPECT_EQ(sheet.noVideoNote(), QString());
    EXPECT_EQ(sheet.videoSectionName(), QStringLiteral("VIDEO"));

    // The row's id joins the kind and the number, here audioWAV and 0, and the callback must
    // receive the whole format it stands for.
    sheet.pick(QStringLiteral("audioWAV-0"));
    // Must stop the test when nothing was picked, since the next line dereferences the optional.
    ASSERT_TRUE(picked);
    EXPECT_EQ(*picked, formats.last());
    sheet.cancel();
    EXPECT_EQ(cancels, 1) << "the sheet reports; it never closes itself";
}

TEST(DownloadOptionsSheetModel, WithoutVideoOnlyTheSoundAndTheNoteShow)
{
    // Both callbacks are left empty, which is enough here because this test neither picks nor
    // cancels.
    DownloadOptionsSheetModel soundOnly(QString(), {{0, QStringLiteral("M4A"), Kind::audioM4A, std::nullopt}}, {}, {});
    EXPECT_TRUE(soundOnly.videoRows().isEmpty());
    EXPECT_EQ(soundOnly.soundRows().size(), 1);
    EXPECT_EQ(soundOnly.noVideoNote(), QStringLiteral("This link has no video Quillmarsh can save — only sound."));
    EXPECT_EQ(soundOnly.subtitle(), QString());
    DownloadOptionsSheetModel empty(QString(), {}, {}, {});
    EXPECT_TRUE(empty.soundRows().isEmpty());
    EXPECT_FALSE(empty.noVideoNote().isEmpty());

    // The sheet already exists when the language changes, so the section name has to be worked out
    // at the call and not kept from construction.
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("ru"));
    EXPECT_EQ(empty.soundSectionName(), QStringLiteral("ТОЛЬКО ЗВУК")) << "translated, then upper-cased";
    // The defaults are shared by the whole process, so the language is put back for later tests.
    // The check before it is an EXPECT, which lets this line run even when it fails.
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("system"));
}

// The card over a controller with scripted work, through its states.
class DownloadedResultCardModelTest : public ::testing::Test {
protected:
    // The controller's environment takes the addresses of the file manager and the clock, and the
    // card is built on the controller, so each must be declared after what it uses and is
    // destroyed before it.
    test::ScriptedVideoWork m_work;
    FakeFileManager m_files;
    ManualClock m_clock;
    VideoDownloadController m_controller{m_work.environment(&m_files, &m_clock)};
    DownloadedResultCardModel m_card{m_controller, &m_files};
};

TEST_F(DownloadedResultCardModelTest, TheCardFollowsSaveDeleteAndUndo)
{
    EXPECT_FALSE(m_card.visible());
    // Attached before the download, so that changes signalled while it runs are counted.
    QSignalSpy changes(&m_card, &DownloadedResultCardModel::changed);
    ASSERT_EQ(test::downloadAndWait(m_controller), VideoDownloadOutcome::done);
    EXPECT_GT(changes.count(), 0);
    EXPECT_TRUE(m_card.visible());
    EXPECT_EQ(m_card.tone(), QStringLiteral("success"));
    EXPECT_EQ(m_card.icon(), QStringLiteral("film.fill"));
    EXPECT_EQ(m_card.title(), QStringLiteral("Downloaded file"));
    EXPECT_EQ(m_card.actionTitle(), QStringLiteral("Show in the file manager"));
    EXPECT_TRUE(m_card.canDelete());
    EXPECT_EQ(m_card.menuLabel(), QStringLiteral("Result actions: Clip.mp4"));
    EXPECT_EQ(m_card.confirmationMessage(),
              QStringLiteral("“Clip.mp4” will move from Downloads to the Trash. You can undo this action."));
    // The one action button depends on the card's state: here, with the file in place, it reveals
    // it; after the delete below the same call undoes.
    m_card.runAction();
    EXPECT_EQ(m_files.calls().last(), QStringLiteral("reveal ") + m_work.saved());

    // Deleting does not hide the card. It stays with the file's name and offers Undo, and a second
    // delete is off until the file is back.
    m_card.confirmDelete();
    EXPECT_TRUE(m_card.visible());
    EXPECT_EQ(m_card.tone(), QStringLiteral("warning"));
    EXPECT_EQ(m_card.icon(), QStringLiteral("trash"));
    EXPECT_EQ(m_card.title(), QStringLiteral("Downloaded file moved to Trash"));
    EXPECT_EQ(m_card.fileName(), QStringLiteral("Clip.mp4"));
    EXPECT_EQ(m_card.actionTitle(), QStringLiteral("Undo"));
    EXPECT_FALSE(m_card.canDelete());

    // Undo returns the file to the path it was saved under, and the card goes back to its first
    // action with delete allowed again.
    m_card.runAction();
    EXPECT_TRUE(QFile::exists(m_work.saved()));
    EXPECT_EQ(m_card.actionTitle(), QStringLiteral("Show in the file manager"));
    EXPECT_TRUE(m_card.canDelete());

    m_card.dismiss();
    EXPECT_FALSE(m_card.visible());
}

TEST_F(DownloadedResultCardModelTest, WithoutAReceiptDeleteIsOffThoughTheFileCanBeShown)
{
    // The file lands in a subfolder of the downloads folder instead of directly in it. The
    // download still ends as done and can be revealed, but the card does not offer to delete it.
    m_work.saveInto = m_work.downloads + QStringLiteral("/sub");
    ASSERT_EQ(test::downloadAndWait(m_controller), VideoDownloadOutcome::done);
    EXPECT_TRUE(m_card.visible());
    EXPECT_FALSE(m_card.canDelete());
    EXPECT_EQ(m_card.actionTitle(), QStringLiteral("Show in the file manager"));
}

TEST_F(DownloadedResultCardModelTest, ARefusedDeleteShowsItsMessageAndLeavesTheNewFile)
{
    ASSERT_EQ(test::downloadAndWait(m_controller), VideoDownloadOutcome::done);
    // The download is removed and another file is created under the same name, so the path still
    // exists but no longer leads to what was downloaded. A delete that went by the path alone
    // would take the wrong file.
    QFile::remove(m_work.saved());
    QFile replacement(m_work.saved());
    ASSERT_TRUE(replacement.open(QIODevice::WriteOnly));
    replacement.write("another");
    // Closing writes the buffered bytes out, so the replacement has its content on disk before the
    // delete looks at it.
    replacement.close();
    m_card.confirmDelete();
    EXPECT_TRUE(QFile::exists(m_work.saved()));
    EXPECT_EQ(m_card.deletionError(), QStringLiteral("The downloaded file could not be deleted. It may have changed "
                                                     "or moved; check it in the file manager."));
    // A refused delete leaves the card in its downloaded state, with the message beside it, and
    // does not switch to the warning tone of a file in the Trash.
    EXPECT_EQ(m_card.tone(), QStringLiteral("success"));
}

} // namespace
} // namespace qm
