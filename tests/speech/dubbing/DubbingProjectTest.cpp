// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/dubbing/DubbingProject.h"

#include "base/Json.h"
#include "core/settings/SettingsKeys.h"
#include "library/FileError.h"
#include "speech/dubbing/DubbingError.h"
#include "speech/dubbing/DubbingReferenceName.h"
#include "support/TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Checks the on-disk side of a dubbing project: how media and voice names become file names, where
// the engine folder lies, how the cue sheet is written and read back, and which files a reuse,
// rename or delete may touch. The naming tests work on plain strings, while the file tests share a
// fixture that points at a temporary engine folder and one two-cue sheet. A typical file test
// creates the project, plants files in it, runs one operation and then looks at what is left on
// disk.
void touch(const QString& path, const QByteArray& bytes = "x")
{
    // QFile::open does not make missing folders, so the parent is created first and a path such as
    // vc/000.wav works in a fresh project.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // ASSERT_TRUE returns from this helper alone: the calling test is marked as failed but carries
    // on. It also needs the helper to return void.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The two cues differ where the sheet format has a choice: the first has a translation and a set
// last field, the second an empty translation and an unset one. The times are exact binary
// fractions, so comparing doubles with == after a round trip holds.
std::vector<DubbingCue> twoCues()
{
    return {DubbingCue{0, QStringLiteral("Speaker 0"), 0.5, 2, 1.5, QStringLiteral("hola"), QStringLiteral("hi"), true},
            DubbingCue{1, QStringLiteral("Speaker 1"), 3, 4.25, 1.25, QStringLiteral("adiós"), {}, std::nullopt}};
}

// An empty project means that the name must be refused.
struct NameCase {
    const char* file;
    std::optional<QString> project;
};

TEST(DubbingProjectNames, ProjectNamesStayInsideTheProjectsFolder)
{
    // Just the last extension is cut, so "My Talk.final.mp4" keeps ".final". The dotted names are
    // traced the same way: "..mp4" leaves "." and "...mp4" leaves "..", which are both folder
    // references and refused, while "....mp4" leaves "...", which falls back to a fixed name.
    const NameCase cases[] = {
        {"/media/My Talk.final.mp4", QStringLiteral("My_Talk.final")},
        {"/media/Interview 2 final.wav", QStringLiteral("Interview_2_final")},
        {"/media/tab\there.wav", QStringLiteral("tab here")},
        {"/media/..mp4", std::nullopt},
        {"/media/...mp4", std::nullopt},
        {"/media/....mp4", QStringLiteral("Untitled")},
        {"/media/.mp4", std::nullopt},
        {"/media/noextension", QStringLiteral("noextension")},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(DubbingProject::projectName(QString::fromUtf8(c.file)), c.project) << c.file;
}

TEST(DubbingProjectNames, ReferenceFilesStayInsideRefsAndNeverCollide)
{
    const QString refs = QStringLiteral("/p/refs");
    EXPECT_EQ(DubbingReferenceName::fileName(QStringLiteral("Speaker 0")), QStringLiteral("Speaker 0.wav"));
    // The labels cover parent steps, a separator, an absolute path and an empty name, and each
    // must still give a usable path.
    for (const char* label : {"../x", "../../x", "..", ".", "a/b", "x", "/etc/passwd", ""}) {
        const QString path = DubbingReferenceName::pathInside(refs, QString::fromUtf8(label));
        ASSERT_FALSE(path.isEmpty()) << label;
        // QFileInfo::path() does not resolve "..", so a result like /p/refs/../x.wav would report
        // /p/refs/.. and fail here.
        EXPECT_EQ(QFileInfo(path).path(), refs) << label;
        EXPECT_FALSE(QFileInfo(path).fileName().startsWith(QLatin1Char('.'))) << label;
    }
    // Dropping the unwanted characters would turn both labels into "x", and one speaker's voice
    // would then overwrite the other's.
    EXPECT_NE(DubbingReferenceName::fileName(QStringLiteral("../x")), DubbingReferenceName::fileName(QStringLiteral("x")));
    // Likewise, replacing each unwanted character with the same substitute would make these two
    // equal.
    EXPECT_NE(DubbingReferenceName::fileName(QStringLiteral("a/b")), DubbingReferenceName::fileName(QStringLiteral("a:b")));
}

// The order of steps matters: each one adds a condition on top of the last, from no folder at all,
// to an existing data folder, to a blank setting, to a real setting.
TEST(DubbingProjectFolders, EngineFolderFollowsTheSettingAndTheDataFolders)
{
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    EXPECT_EQ(DubbingProject::engineDirectory(), data + QStringLiteral("/Quillmarsh/DubbingSidecar"));
    QDir().mkpath(data + QStringLiteral("/Ostrel/DubbingSidecar"));
    EXPECT_EQ(DubbingProject::engineDirectory(), data + QStringLiteral("/Ostrel/DubbingSidecar"));
    // A setting of nothing but white space counts as unset, so the folder found on disk is still
    // used.
    SettingsKeys::dubbingEngineDirectory.write(UserDefaults::standard(), QStringLiteral(" \n "));
    EXPECT_EQ(DubbingProject::engineDirectory(), data + QStringLiteral("/Ostrel/DubbingSidecar"));
    // The setting is trimmed and wins even though the data folder from the earlier step still
    // exists.
    SettingsKeys::dubbingEngineDirectory.write(UserDefaults::standard(), QStringLiteral(" /srv/dub \n"));
    EXPECT_EQ(DubbingProject::engineDirectory(), QStringLiteral("/srv/dub"));
}

// GoogleTest builds a new fixture for each test, so each one starts with an empty engine folder
// that is removed afterwards.
class DubbingProjectFiles : public ::testing::Test {
protected:
    QTemporaryDir engine;
    // Spelled out by hand and not taken from createProject, so that comparing it with the result
    // of create() is a real check.
    QString project() const { return engine.path() + QStringLiteral("/projects/My_Talk"); }
    // Calling this twice in one test reuses the same folder, because the media name gives the same
    // project name.
    QString create() { return DubbingProject::createProject(engine.path(), QStringLiteral("/m/My Talk.mp4"), twoCues()); }
};

TEST_F(DubbingProjectFiles, CueSheetRoundTripsCompactlyWithUntranslatedAbsentOrPresent)
{
    ASSERT_EQ(create(), project());
    QFile file(project() + QStringLiteral("/cues.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains('\n'));
    // The key appears once for two cues: an unset value leaves the key out and is not written as
    // null or false.
    EXPECT_EQ(bytes.count("untranslated"), 1);
    EXPECT_EQ(DubbingProject::readCueSheet(project()), twoCues());
    // Writing back what was read shows that an unset value does not turn into false on the way
    // through.
    DubbingProject::writeCueSheet(DubbingProject::readCueSheet(project()), project());
    EXPECT_EQ(DubbingProject::readCueSheet(project()), twoCues());
}

TEST_F(DubbingProjectFiles, ReadingAcceptsWholeTimesAndRefusesMissingKeys)
{
    // Whole numbers must be read as doubles, an unknown key is skipped, and the missing
    // "untranslated" key is allowed.
    const auto read = DubbingProject::decodeCueSheet(
        R"([{"idx":0,"spk":"A","start":1,"end":2,"slot":1,"text_src":"s","text":"t","extra":[1]}])");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_DOUBLE_EQ(read[0].start, 1.0);
    // This is the same cue without "text", which is a required key.
    EXPECT_THROW(DubbingProject::decodeCueSheet(R"([{"idx":0,"spk":"A","start":1,"end":2,"slot":1,"text_src":"s"}])"),
                 json::JsonError);
    EXPECT_THROW(DubbingProject::decodeCueSheet("{}"), json::JsonError);
    // No project was created, so there is no cue sheet here. That is reported as a DubbingError,
    // unlike malformed JSON.
    EXPECT_THROW(DubbingProject::readCueSheet(engine.path()), DubbingError);
}

TEST_F(DubbingProjectFiles, ATimeThatIsNotFiniteFailsTheWrite)
{
    create();
    auto cues = twoCues();
    // JSON has no number for infinity, so this value cannot be stored.
    cues[1].slot = std::numeric_limits<double>::infinity();
    EXPECT_THROW(DubbingProject::writeCueSheet(cues, project()), DubbingError);
    // The failed write must leave the earlier sheet whole, so the check has to come before the
    // file is replaced.
    EXPECT_EQ(DubbingProject::readCueSheet(project()), twoCues());
}

TEST_F(DubbingProjectFiles, ReusedProjectForgetsEverythingAnEarlierRunMade)
{
    create();
    for (const char* name : {"refs.json", "refs/Speaker 0.wav", "vc/000.wav", "out/mix.wav"})
        touch(project() + QLatin1Char('/') + QLatin1String(name));
    touch(project() + QStringLiteral("/sidecar.log"));
    // The second creation lands in the same folder. Voices, line audio and results left there
    // would belong to the old cues, so they have to go.
    create();
    for (const char* name : {"refs.json", "refs", "vc", "out"})
        EXPECT_FALSE(QFileInfo::exists(project() + QLatin1Char('/') + QLatin1String(name))) << name;
    EXPECT_TRUE(QFileInfo::exists(project() + QStringLiteral("/cues.json")));
}

TEST_F(DubbingProjectFiles, DotNamesAreRefused)
{
    // The name left here is ".", and projects/. is the projects folder itself, so the sheet would
    // land outside any project.
    EXPECT_THROW(DubbingProject::createProject(engine.path(), QStringLiteral("/m/..mp4"), twoCues()), DubbingError);
    EXPECT_FALSE(QFileInfo::exists(engine.path() + QStringLiteral("/projects/cues.json")));
    EXPECT_FALSE(QFileInfo::exists(engine.path() + QStringLiteral("/cues.json")));
}

TEST_F(DubbingProjectFiles, ForgettingLineAudioDeletesOnlyThoseFiles)
{
    create();
    // Numbers are padded to three digits and longer ones are kept whole: 7 gives 007.wav and 1234
    // gives 1234.wav.
    for (int idx : {0, 7, 8, 1234})
        touch(DubbingProject::lineAudioPath(project(), idx));
    EXPECT_TRUE(DubbingProject::lineAudioPath(project(), 1234).endsWith(QStringLiteral("/vc/1234.wav")));
    DubbingProject::forgetLineAudio(project(), {0, 7, 99});
    EXPECT_FALSE(QFileInfo::exists(project() + QStringLiteral("/vc/000.wav")));
    EXPECT_FALSE(QFileInfo::exists(project() + QStringLiteral("/vc/007.wav")));
    EXPECT_TRUE(QFileInfo::exists(project() + QStringLiteral("/vc/008.wav")));
}

TEST_F(DubbingProjectFiles, RenamingAVoiceMovesItsFileInsideRefsAndDropsTheIndex)
{
    create();
    const QString refs = project() + QStringLiteral("/refs");
    touch(refs + QStringLiteral("/Speaker 0.wav"), "voice");
    touch(project() + QStringLiteral("/refs.json"));
    DubbingProject::renameReferenceVoice(project(), QStringLiteral("Speaker 0"), QStringLiteral("../../Anna"));
    EXPECT_FALSE(QFileInfo::exists(refs + QStringLiteral("/Speaker 0.wav")));
    // The expected place comes from the same name mapping that the rename must use, so the file
    // can be found again under the new label.
    EXPECT_TRUE(QFileInfo::exists(DubbingReferenceName::pathInside(refs, QStringLiteral("../../Anna"))));
    // One file in the folder shows that the voice was moved and not copied.
    EXPECT_EQ(QDir(refs).entryList(QDir::Files).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(project() + QStringLiteral("/refs.json")));
    EXPECT_FALSE(QFileInfo::exists(engine.path() + QStringLiteral("/Anna.wav")));

    touch(project() + QStringLiteral("/refs.json"));
    // No voice has this name, yet the index is still dropped.
    DubbingProject::renameReferenceVoice(project(), QStringLiteral("Nobody"), QStringLiteral("Other"));
    EXPECT_FALSE(QFileInfo::exists(project() + QStringLiteral("/refs.json")));
}

TEST_F(DubbingProjectFiles, OnlyTheRealOutFolderMayBeDeleted)
{
    create();
    const QString out = project() + QStringLiteral("/out");
    QDir().mkpath(out);
    const QString audio = engine.path() + QStringLiteral("/audio.wav");
    touch(audio);
    EXPECT_NO_THROW(DubbingProject::checkResultDeletable(engine.path(), project(), out, audio));
    // A "." step in the path still names the same folder, so the comparison cannot be on the raw
    // text. Prepared audio is optional.
    EXPECT_NO_THROW(DubbingProject::checkResultDeletable(engine.path(), project(), project() + QStringLiteral("/./out"),
                                                         std::nullopt));

    // True means refused for the expected reason. No exception or a FileError of another kind
    // gives false, and an exception of another type leaves the lambda and fails the test.
    const auto refused = [&](const QString& proj, const QString& result, const std::optional<QString>& prepared) {
        try {
            DubbingProject::checkResultDeletable(engine.path(), proj, result, prepared);
            return false;
        } catch (const FileError& error) {
            return error.kind() == FileError::Kind::fileWriteNoPermission;
        }
    };
    EXPECT_TRUE(refused(project(), project(), std::nullopt)) << "the project itself";
    // The result is named correctly, but its project does not lie in the engine's projects folder.
    EXPECT_TRUE(refused(engine.path() + QStringLiteral("/elsewhere"), engine.path() + QStringLiteral("/elsewhere/out"),
                        std::nullopt));
    // Deleting the result would take the prepared audio with it, so both a file inside the folder
    // and the folder itself are refused.
    const QString inside = out + QStringLiteral("/source.wav");
    touch(inside);
    EXPECT_TRUE(refused(project(), out, inside)) << "prepared audio inside out";
    EXPECT_TRUE(refused(project(), out, out)) << "prepared audio is out";
    QFile::remove(inside);

    // A result folder that is a link, and a project folder that is a link.
    const QString real = engine.path() + QStringLiteral("/real");
    QDir().mkpath(real);
    // QFile::link does not replace something that exists, so the real folder has to go first.
    QDir(out).removeRecursively();
    ASSERT_TRUE(QFile::link(real, out));
    EXPECT_TRUE(refused(project(), out, std::nullopt));
    const QString linkedProject = engine.path() + QStringLiteral("/projects/Linked");
    // The link target gets a real "out" folder, so the linked project folder is the one thing left
    // to refuse.
    QDir().mkpath(real + QStringLiteral("/out"));
    ASSERT_TRUE(QFile::link(real, linkedProject));
    EXPECT_TRUE(refused(linkedProject, linkedProject + QStringLiteral("/out"), std::nullopt));
    // Not a folder.
    const QString fileProject = engine.path() + QStringLiteral("/projects/File");
    // Here touch makes a real project folder, but "out" in it is a regular file.
    touch(fileProject + QStringLiteral("/out"));
    EXPECT_TRUE(refused(fileProject, fileProject + QStringLiteral("/out"), std::nullopt));
}

} // namespace
} // namespace qm
