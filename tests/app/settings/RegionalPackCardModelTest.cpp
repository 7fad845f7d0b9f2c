// SPDX-License-Identifier: GPL-3.0-or-later
#include "SectionFixture.h"
#include "core/Localization.h"
#include "RegionalPackCardModel.h"
#include "support/EventLoop.h"

#include <QSignalSpy>

namespace qm {
namespace {

using test::FakeRegionalPackInstaller;

// Checks the regional pack card's model against a fake installer: which rows it offers, what it
// says about the chosen pack, and how an installation starts, reports, fails, is cancelled and
// ends. The choice lives in the settings and the running job in the shared job slot, not in the
// card, so a new card sees both at once. Tests set the fake and the settings first, make the card,
// and then wait for its changed signal or for the slot to become free before they look at the
// result.
constexpr auto packSlot = ModelsPaneJob::regionalPack;

// The settings, the job slots and the fake installer come with the base fixture and last for one
// whole test, so cases in a loop share them and must set again whatever they depend on.
class RegionalPackCardTest : public test::SectionFixture {
protected:
    // Reads the readiness as the card does when it is shown, and waits for it.
    void show(RegionalPackCardModel& card)
    {
        // Connected before the refresh, so a signal that comes quickly is still counted.
        QSignalSpy changed(&card, &RegionalPackCardModel::changed);
        card.refreshReadiness();
        ASSERT_TRUE(QM_PUMP_UNTIL(changed.count() > 0));
    }
    // Works for success and failure alike, since either one frees the slot. The slot is taken
    // before install() returns, so the wait cannot end before the job has begun.
    void installAndWait(RegionalPackCardModel& card)
    {
        card.install();
        ASSERT_TRUE(QM_PUMP_UNTIL(!jobs.isBusy(packSlot)));
    }
};

TEST_F(RegionalPackCardTest, OptionRowsFollowTheModeTheMemoryAndWhatIsInstalled)
{
    // One row of the table: the stored mode, the computer and the installed packs go in, and the
    // three rows with the status line are expected to come out.
    struct Case {
        const char* name;
        // The raw stored text, which need not be a mode the card knows.
        const char* mode;
        quint64 memory;
        bool compactInstalled;
        bool qualityInstalled;
        bool showModelNames;
        // Counts from Off as 0, compact as 1 and quality as 2, which is also the order of the
        // titles, details and badges.
        int selectedRow;
        QStringList titles;
        QStringList details;
        QStringList badges;
        bool qualityDimmed;
        bool showsStatus;
        // Only the beginning of the status text, so a case can leave out the rest of the sentence.
        // It is not looked at when no status is shown.
        const char* status;
    };
    const QString off = QStringLiteral("Off");
    const QString compact = QStringLiteral("Regional recognition · compact");
    const QString quality = QStringLiteral("Regional recognition · quality");
    const QString keep = QStringLiteral("Keep the normal automatic speech route.");
    const QString compactDetail = QStringLiteral("Russian, Kazakh, Kyrgyz and Uzbek files · 157 MB");
    const QString qualityDetail = QStringLiteral("Higher-capacity regional file recognition · 1.6 GB");
    const QString tooSmall = QStringLiteral("Requires a computer with at least 24 GB of memory · 1.6 GB");
    const QString notInstalled = QStringLiteral("Selected, but not installed. Nothing downloads until you press Install.");
    const QString installed = QStringLiteral("Installed on this computer · starts automatically for supported files");
    const quint64 gib = FakeRegionalPackInstaller::gib;
    // Modes are matched with their case: "Maximum600M" reads as Off, while "maximum600M" selects
    // row 2. The memory limit is inclusive, so 24 GiB leaves the quality row undimmed and 16 GiB
    // dims it and changes its detail. With 16 GiB an installed quality pack also loses its badge,
    // so being on disk is not enough to count as ready.
    const Case cases[] = {
        {"off", "", 32 * gib, false, false, false, 0, {off, compact, quality}, {keep, compactDetail, qualityDetail},
         {"", "", ""}, false, false, ""},
        {"a value left by an older version", "Maximum600M", 32 * gib, false, false, false, 0,
         {off, compact, quality}, {keep, compactDetail, qualityDetail}, {"", "", ""}, false, false, ""},
        {"compact chosen, not installed", "compact220M", 32 * gib, false, false, false, 1, {off, compact, quality},
         {keep, compactDetail, qualityDetail}, {"", "", ""}, false, true, "Selected, but not installed."},
        {"an installed pack keeps its badge when not chosen", "maximum600M", 32 * gib, true, true, false, 2,
         {off, compact, quality}, {keep, compactDetail, qualityDetail}, {"", "installed", "installed"}, false, true,
         "Installed on this computer"},
        {"too little memory: quality dimmed and never ready", "maximum600M", 16 * gib, false, true, false, 2,
         {off, compact, quality}, {keep, compactDetail, tooSmall}, {"", "", ""}, true, true, "Selected, but not"},
        {"exactly 24 GiB is enough", "maximum600M", 24 * gib, false, false, false, 2, {off, compact, quality},
         {keep, compactDetail, qualityDetail}, {"", "", ""}, false, true, "Selected, but not"},
        {"model names", "compact220M", 32 * gib, true, false, true, 1,
         {off, QStringLiteral("GigaAM Multilingual CTC 220M"), QStringLiteral("GigaAM Multilingual Large CTC 600M")},
         {keep, compactDetail, qualityDetail}, {"", "installed", ""}, false, true, "Installed on this computer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        regionalPacks.memory = c.memory;
        regionalPacks.compactInstalled = c.compactInstalled;
        regionalPacks.qualityInstalled = c.qualityInstalled;
        settings.setShowModelNames(c.showModelNames);
        settings.setGigaAMMultilingualModeRaw(QString::fromUtf8(c.mode));
        // Made anew in each pass, after the settings and the fake are set, so nothing the previous
        // case read remains in it.
        RegionalPackCardModel card(context());
        show(card);

        const std::vector<RegionalPackOption>& rows = card.options()->options();
        // Stops here when the count is wrong, because the loop below indexes three rows.
        ASSERT_EQ(rows.size(), 3u);
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(rows[row].selected, row == c.selectedRow) << row;
            EXPECT_EQ(rows[row].title, c.titles[row]);
            EXPECT_EQ(rows[row].detail, c.details[row]);
            EXPECT_EQ(rows[row].badge, c.badges[row]);
        }
        EXPECT_EQ(rows[2].dimmed, c.qualityDimmed);
        // Only the quality row depends on memory, so Off and compact must stay undimmed in every
        // case.
        EXPECT_FALSE(rows[0].dimmed || rows[1].dimmed);
        EXPECT_EQ(card.showsStatus(), c.showsStatus);
        if (c.showsStatus) {
            EXPECT_TRUE(card.statusText().startsWith(QString::fromUtf8(c.status))) << card.statusText().toStdString();
        }
        // Install is offered exactly when a pack is chosen and not ready. With Off there is no
        // status and so no button, and an installed choice is ready and has none either.
        EXPECT_EQ(card.canInstall(), c.showsStatus && !card.statusReady());
        // Read through the list model's role, the way a view gets it, and not from the option
        // structure checked above.
        EXPECT_EQ(card.options()->data(card.options()->index(c.selectedRow), RegionalPackOptionListModel::AccessibleValueRole).toString(),
                  QStringLiteral("Selected"));
    }
    // The fake counts over the whole loop, so a single installation started by any case would show
    // here.
    EXPECT_EQ(regionalPacks.installs, 0) << "showing and choosing never downloads";
}

// A pack this build has not pinned can never install: it is not offered, a
// choice of it stored earlier reads as Off and installs nothing, and without
// any pack the card is not shown at all.
TEST_F(RegionalPackCardTest, OnlyThePacksThisBuildReleasesAreOffered)
{
    const QString compact = QStringLiteral("Regional recognition · compact");
    const QString quality = QStringLiteral("Regional recognition · quality");
    // The stored choice is the quality pack in all four cases, so "compact only" also proves that
    // the choice does not move over to the pack that is offered.
    const struct {
        const char* name;
        bool compactReleased;
        bool qualityReleased;
        bool hasPacks;
        QStringList titles;
    } cases[] = {
        {"none released", false, false, false, {QStringLiteral("Off")}},
        {"compact only", true, false, true, {QStringLiteral("Off"), compact}},
        {"quality only", false, true, true, {QStringLiteral("Off"), quality}},
        {"both", true, true, true, {QStringLiteral("Off"), compact, quality}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        regionalPacks.compactReleased = c.compactReleased;
        regionalPacks.qualityReleased = c.qualityReleased;
        settings.setGigaAMMultilingualModeRaw(QStringLiteral("maximum600M"));
        RegionalPackCardModel card(context());
        show(card);
        EXPECT_EQ(card.hasPacks(), c.hasPacks);
        QStringList titles;
        for (const RegionalPackOption& row : card.options()->options())
            titles << row.title;
        // Comparing the whole list also catches a missing row, an extra one or a changed order.
        EXPECT_EQ(titles, c.titles);
        // The stored quality pack is chosen only where this build can install it.
        EXPECT_EQ(card.showsStatus(), c.qualityReleased);
        // No pack is installed in this test, so a valid choice can always be installed and this
        // follows qualityReleased alone.
        EXPECT_EQ(card.canInstall(), c.qualityReleased);
        // Off stays the first row and takes the selection when the stored pack is not offered.
        EXPECT_TRUE(card.options()->options().front().selected == !c.qualityReleased);
        if (!c.qualityReleased) {
            card.install();
            // Needs no wait: a job that was accepted would have marked the slot busy before
            // install() returned.
            EXPECT_FALSE(jobs.isBusy(packSlot));
        }
    }
    EXPECT_EQ(regionalPacks.installs, 0);
}

TEST_F(RegionalPackCardTest, ChoosingASizeStoresItClearsAFailureAndDownloadsNothing)
{
    RegionalPackCardModel card(context());
    // Puts a finished, failed job into the slot without calling the installer, so the count at the
    // end stays meaningful.
    jobs.finish(jobs.begin(packSlot), QStringLiteral("Preparing…"), QStringLiteral("It failed."));
    card.select(QStringLiteral("compact220M"));
    EXPECT_EQ(settings.gigaAMMultilingualModeRaw(), QStringLiteral("compact220M"));
    EXPECT_TRUE(card.errorText().isEmpty());
    EXPECT_EQ(card.noteText(), QStringLiteral("Preparing…")) << "the note stays";
    EXPECT_TRUE(card.canInstall());
    // The empty string is the stored form of Off, and with it the status line goes away.
    card.select(QString());
    EXPECT_FALSE(card.showsStatus());
    // Lets work already queued for the main thread run, so that an installation started that way
    // would be counted below.
    test::drainMainThread();
    EXPECT_EQ(regionalPacks.installs, 0);
}

TEST_F(RegionalPackCardTest, AnInstallationReportsHidesTechnicalNotesAndEndsInstalled)
{
    settings.setGigaAMMultilingualModeRaw(QStringLiteral("compact220M"));
    // Holds the installation open after its message, so the busy card can be examined until
    // release() is called.
    regionalPacks.holdInstall = true;
    regionalPacks.messages = {QStringLiteral("Downloading istupakov/gigaam-v3-onnx model.onnx")};
    RegionalPackCardModel card(context());
    // Taken before the installation, to show at the end that finishing it moved the tick on.
    const int ticks = jobs.refreshTick();

    card.install();
    EXPECT_TRUE(card.busy());
    EXPECT_FALSE(card.canInstall()) << "no second installation from the card";
    // Waits on the slot's own note, which holds the full message, because the card shows a
    // different text at this point.
    ASSERT_TRUE(QM_PUMP_UNTIL(jobs.note(packSlot).startsWith(QStringLiteral("Downloading"))));
    EXPECT_EQ(card.noteText(), QStringLiteral("Preparing…")) << "a repository path is hidden without model names";
    // The same stored note now shows in full without a new message, so the hiding happens when the
    // text is read and not when it is stored.
    settings.setShowModelNames(true);
    EXPECT_EQ(card.noteText(), QStringLiteral("Downloading istupakov/gigaam-v3-onnx model.onnx"));

    regionalPacks.release();
    ASSERT_TRUE(QM_PUMP_UNTIL(!card.busy()));
    EXPECT_EQ(card.noteText(), QStringLiteral("Installed on this computer"));
    EXPECT_TRUE(card.errorText().isEmpty());
    EXPECT_TRUE(card.statusReady());
    EXPECT_FALSE(card.canInstall());
    // Row 1 is the compact pack, the one just installed, so the readiness was read again after the
    // job ended.
    EXPECT_EQ(card.options()->options()[1].badge, QStringLiteral("installed"));
    EXPECT_GT(jobs.refreshTick(), ticks);

    // The engine's last hop arrives after the outcome: it is dropped.
    regionalPacks.sendLateProgress(QStringLiteral("99 %"));
    // The late message has to be delivered before the check, otherwise the note would be unchanged
    // merely because nothing had arrived yet.
    test::drainMainThread();
    EXPECT_EQ(card.noteText(), QStringLiteral("Installed on this computer"));
}

TEST_F(RegionalPackCardTest, AFailureShowsThePlainSentenceOrTheEnginesLastMessage)
{
    const QString lastMessage = QStringLiteral("Checksum mismatch for model.onnx");
    for (bool names : {false, true}) {
        SCOPED_TRACE(names);
        // Both settings are written in each pass, since the choice at the end of the first one
        // leaves the compact mode stored.
        settings.setShowModelNames(names);
        settings.setGigaAMMultilingualModeRaw(QStringLiteral("maximum600M"));
        regionalPacks.installSucceeds = false;
        regionalPacks.messages = {lastMessage};
        RegionalPackCardModel card(context());
        installAndWait(card);
        EXPECT_EQ(card.errorText(),
                  names ? lastMessage : QStringLiteral("The optional file recognition pack could not be installed."));
        // The slot keeps the engine's message in both passes; only the card's error text depends
        // on whether model names are shown.
        EXPECT_EQ(jobs.note(packSlot), lastMessage) << "the note is left as it was";
        EXPECT_TRUE(card.canInstall()) << "Install is offered again";

        // Any choice clears the failure.
        card.select(QStringLiteral("compact220M"));
        EXPECT_TRUE(card.errorText().isEmpty());
    }
}

TEST_F(RegionalPackCardTest, CancellingEndsWithoutAnErrorAndLeavesTheReadiness)
{
    settings.setGigaAMMultilingualModeRaw(QStringLiteral("compact220M"));
    regionalPacks.holdInstall = true;
    RegionalPackCardModel card(context());
    card.install();
    ASSERT_TRUE(QM_PUMP_UNTIL(regionalPacks.installs == 1));
    // Read while the job is still running, so any later rise could only come from what follows the
    // cancel.
    const int reads = regionalPacks.readinessReads;

    // The card is gone and shown again: the running job is still the one its Cancel reaches.
    RegionalPackCardModel shownAgain(context());
    EXPECT_TRUE(shownAgain.busy());
    shownAgain.cancel();
    ASSERT_TRUE(QM_PUMP_UNTIL(!jobs.isBusy(packSlot)));
    EXPECT_EQ(shownAgain.noteText(), QStringLiteral("Cancelled"));
    EXPECT_TRUE(shownAgain.errorText().isEmpty());
    EXPECT_FALSE(shownAgain.compactReady());
    // An installation that succeeds reads the readiness again, but a cancelled one must not, so
    // the count stays equal.
    EXPECT_EQ(regionalPacks.readinessReads, reads) << "no readiness refresh after a cancel";
}

TEST_F(RegionalPackCardTest, TextsFollowTheInterfaceLanguage)
{
    settings.setGigaAMMultilingualModeRaw(QStringLiteral("compact220M"));
    RegionalPackCardModel card(context());
    // The card's introduction is its view's fixed text, looked up the same way.
    const QString introduction = QStringLiteral("An optional alternative for Russian, Kazakh, Kyrgyz and Uzbek files. Auto "
                                                "keeps the normal route; this pack is useful for comparison and Central "
                                                "Asian languages. It never replaces live dictation and never downloads in "
                                                "the background.");
    // Looked up before the first switch, to have the English text to compare with.
    const QString english = localized(introduction);
    QSignalSpy changed(&card, &RegionalPackCardModel::changed);
    for (const char* language : {"ru", "es"}) {
        // Taken anew in each pass: Russian is compared with English, then Spanish with Russian, so
        // a switch that changed nothing would run into the wait's limit.
        const QString before = card.options()->options()[1].title;
        setLanguage(language);
        // The rows are built again when the language changes.
        ASSERT_TRUE(QM_PUMP_UNTIL(card.options()->options()[1].title != before)) << language;
        EXPECT_NE(localized(introduction), english);
        EXPECT_NE(card.statusText(), QStringLiteral("Selected, but not installed. Nothing downloads until you press Install."));
    }
    // At least one signal for each of the two switches; more are allowed.
    EXPECT_GE(changed.count(), 2);
}

} // namespace
} // namespace qm
