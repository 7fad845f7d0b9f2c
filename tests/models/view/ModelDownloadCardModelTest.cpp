// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/SettingsKeys.h"
#include "core/Localization.h"
#include "models/ModelDownloadCenter.h"
#include "platform/InMemoryUserDefaults.h"
#include "models/view/ModelDownloadCardModel.h"
#include "models/view/ModelDownloadRoleLabel.h"
#include "support/fakes/FakeFileManager.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qm {
namespace {

using Row = ModelDownloadCardList::Row;

ModelDownloadCenter::Item item(const QString& id, std::optional<double> fraction = std::nullopt)
{
    ModelDownloadCenter::Item value;
    value.id = id;
    value.displayName = QStringLiteral("Whisper large-v3 turbo");
    value.fraction = fraction;
    value.note = QStringLiteral("Fetching ggml-large-v3-turbo.bin from huggingface.co");
    value.destination = QDir::homePath() + QStringLiteral("/.local/share/Quillmarsh/Models/") + id;
    return value;
}

class ModelDownloadCardModelTest : public ::testing::Test {
protected:
    ModelDownloadCardModelTest()
    {
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("en"));
    }
    ~ModelDownloadCardModelTest() override
    {
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("en"));
    }

    const Row& row(int index) { return model.cards()->rows().at(index); }

    ModelDownloadCenter center;
    InMemoryUserDefaults defaults;
    FakeFileManager files;
    ModelDownloadCardModel model{center, defaults, files};
};

TEST(ModelDownloadRoleLabel, TheFirstMatchingRoleOfTheLowerCasedIdWins)
{
    const std::pair<const char*, const char*> cases[] = {
        {"supertonic-voice", "Offline voice"},
        {"Piper-TTS-ru", "Offline voice"},
        {"voice-whisper", "Offline voice"},          // the voice test comes first
        {"mlx", "Local AI"},
        {"mlx-whisper-turbo", "Speech recognition"}, // "mlx" only as the whole id
        {"gemma-llm", "Local AI"},
        {"Qwen38-instruct", "Local AI"},
        {"language-pack", "Local AI"},
        {"speaker-diarization", "Speaker detection"},
        {"pyannote-diar", "Speaker detection"},
        {"speaker-embeddings", "Speaker detection"},
        {"whisper", "Speech recognition"},
        {"GigaAM-v3", "Speech recognition"},
        {"parakeet-tdt", "Speech recognition"},
        {"nemotron-streaming", "Speech recognition"},
        {"sherpa-asr", "Speech recognition"},
        {"system-speech", "Speech recognition"},
        {"unrelated-pack", "Display Name"},
    };
    for (const auto& [id, label] : cases)
        EXPECT_EQ(modelDownloadRoleLabel(QString::fromUtf8(id), QStringLiteral("Display Name")), QString::fromUtf8(label))
            << id;
}

// The whole percentage is truncated toward zero; a download whose progress is
// unknown (or not a finite number) shows no percentage and an indeterminate bar.
TEST_F(ModelDownloadCardModelTest, ThePercentageIsTheTruncatedWholePercent)
{
    const std::pair<std::optional<double>, const char*> cases[] = {
        {0.999, "99%"},
        {1.0, "100%"},
        {0.004, "0%"},
        {0.5, "50%"},
        {std::nullopt, ""},
        {std::numeric_limits<double>::quiet_NaN(), ""},
        {std::numeric_limits<double>::infinity(), ""},
    };
    for (const auto& [fraction, percent] : cases) {
        center.setItems({item(QStringLiteral("whisper"), fraction)});
        EXPECT_EQ(row(0).percentText, QString::fromUtf8(percent));
        EXPECT_EQ(row(0).determinate, !QString::fromUtf8(percent).isEmpty());
    }
}

// With both settings off (the defaults) the card hides the model's name and
// the downloader's note; model names show both; developer details add the
// destination with the home folder as "~".
TEST_F(ModelDownloadCardModelTest, TheSettingsDecideNameNoteAndPath)
{
    center.setItems({item(QStringLiteral("whisper-large"), 0.25)});
    EXPECT_EQ(row(0).title, QStringLiteral("Speech recognition"));
    EXPECT_EQ(row(0).note, QStringLiteral("Downloading and verifying local files"));
    EXPECT_EQ(row(0).destinationText, QString());

    SettingsKeys::showModelNames.write(defaults, true);
    EXPECT_EQ(row(0).title, QStringLiteral("Whisper large-v3 turbo"));
    EXPECT_EQ(row(0).note, QStringLiteral("Fetching ggml-large-v3-turbo.bin from huggingface.co"));

    ModelDownloadCenter::Item quiet = item(QStringLiteral("whisper-large"), 0.25);
    quiet.note.clear();
    center.setItems({quiet});
    EXPECT_EQ(row(0).note, QString()) << "an empty note gives no note line";

    SettingsKeys::developerMode.write(defaults, true);
    EXPECT_EQ(row(0).destinationText, QStringLiteral("~/.local/share/Quillmarsh/Models/whisper-large"));
    quiet.destination = QStringLiteral("/opt/models/whisper-large");
    center.setItems({quiet});
    EXPECT_EQ(row(0).destinationText, QStringLiteral("/opt/models/whisper-large"));
}

// A download that gains a fraction changes its row in place; a new download
// adds a row and a finished one removes only its own, so the other cards keep
// their delegates.
TEST_F(ModelDownloadCardModelTest, CardsFollowTheCentreRowByRow)
{
    QSignalSpy shown(&model, &ModelDownloadCardModel::shownChanged);
    QSignalSpy inserted(model.cards(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model.cards(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(model.cards(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(model.cards(), &QAbstractItemModel::modelReset);
    EXPECT_FALSE(model.shown());

    center.append(item(QStringLiteral("whisper")));
    center.append(item(QStringLiteral("supertonic")));
    ASSERT_TRUE(model.shown());
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(inserted.count(), 2);
    ASSERT_EQ(model.cards()->rowCount(), 2);
    EXPECT_EQ(row(0).id, QStringLiteral("whisper"));
    EXPECT_EQ(row(1).id, QStringLiteral("supertonic"));
    EXPECT_FALSE(row(0).determinate);

    center.update(QStringLiteral("whisper"), 0.42, {});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 0);
    EXPECT_EQ(row(0).percentText, QStringLiteral("42%"));

    center.removeAll(QStringLiteral("whisper"));
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(1).toInt(), 0);
    ASSERT_EQ(model.cards()->rowCount(), 1);
    EXPECT_EQ(row(0).id, QStringLiteral("supertonic"));
    EXPECT_EQ(inserted.count(), 2) << "the remaining card was not rebuilt";

    // A new order moves rows; the list ends equal to the centre's.
    center.setItems({item(QStringLiteral("pyannote-diar")), item(QStringLiteral("mlx")), item(QStringLiteral("supertonic"))});
    QStringList ids;
    for (const Row& r : model.cards()->rows())
        ids << r.id;
    EXPECT_EQ(ids, (QStringList{QStringLiteral("pyannote-diar"), QStringLiteral("mlx"), QStringLiteral("supertonic")}));
    center.setItems({item(QStringLiteral("supertonic")), item(QStringLiteral("pyannote-diar"))});
    ids.clear();
    for (const Row& r : model.cards()->rows())
        ids << r.id;
    EXPECT_EQ(ids, (QStringList{QStringLiteral("supertonic"), QStringLiteral("pyannote-diar")}));
    EXPECT_EQ(reset.count(), 0);

    center.setItems({});
    EXPECT_FALSE(model.shown());
    EXPECT_EQ(shown.count(), 2);
}

// Cancel runs the action of the download with that id, only when it has one;
// the list's roles tell the view which cards offer it.
TEST_F(ModelDownloadCardModelTest, CancelRunsThatDownloadsOwnAction)
{
    int cancelledWhisper = 0;
    ModelDownloadCenter::Item whisper = item(QStringLiteral("whisper"), 0.1);
    whisper.cancel = [&] {
        ++cancelledWhisper;
        center.removeAll(QStringLiteral("whisper")); // the action may change the list
    };
    center.setItems({item(QStringLiteral("supertonic")), whisper});
    EXPECT_FALSE(row(0).canCancel);
    EXPECT_TRUE(row(1).canCancel);
    const QModelIndex second = model.cards()->index(1);
    EXPECT_TRUE(model.cards()->data(second, model.cards()->roleNames().key("canCancel")).toBool());

    model.cancel(QStringLiteral("supertonic"));
    model.cancel(QStringLiteral("unknown"));
    EXPECT_EQ(cancelledWhisper, 0);
    model.cancel(QStringLiteral("whisper"));
    EXPECT_EQ(cancelledWhisper, 1);
    EXPECT_EQ(model.cards()->rowCount(), 1);
}

// Reveal selects the destination when it exists, else its parent folder
// (the download may not have created it yet); an empty destination shows nothing.
TEST_F(ModelDownloadCardModelTest, RevealSelectsTheDestinationOrItsFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile present(folder.filePath(QStringLiteral("present.bin")));
    ASSERT_TRUE(present.open(QIODevice::WriteOnly));
    present.close();
    ModelDownloadCenter::Item done = item(QStringLiteral("done"));
    done.destination = present.fileName();
    ModelDownloadCenter::Item pending = item(QStringLiteral("pending"));
    pending.destination = folder.filePath(QStringLiteral("not-yet/model.bin"));
    ModelDownloadCenter::Item nowhere = item(QStringLiteral("nowhere"));
    nowhere.destination.clear();
    center.setItems({done, pending, nowhere});

    model.reveal(QStringLiteral("done"));
    model.reveal(QStringLiteral("pending"));
    model.reveal(QStringLiteral("unknown"));
    model.reveal(QStringLiteral("nowhere")); // not the working folder
    EXPECT_EQ(files.calls(), (QStringList{QStringLiteral("reveal ") + present.fileName(),
                                          QStringLiteral("reveal ") + folder.filePath(QStringLiteral("not-yet"))}));
}

// The role labels and the fixed note follow the interface language.
TEST_F(ModelDownloadCardModelTest, TextsFollowTheInterfaceLanguage)
{
    center.setItems({item(QStringLiteral("whisper"))});
    QSignalSpy texts(&model, &ModelDownloadCardModel::textsChanged);
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("ru"));
    EXPECT_GE(texts.count(), 1);
    EXPECT_EQ(row(0).title, QStringLiteral("Распознавание речи"));
    EXPECT_EQ(row(0).note, QStringLiteral("Загрузка и проверка локальных файлов"));
    EXPECT_EQ(localized(QStringLiteral("Cancel download")), QStringLiteral("Отменить загрузку"));
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("es"));
    EXPECT_EQ(row(0).title, QStringLiteral("Reconocimiento de voz"));
}

} // namespace
} // namespace qm
