// SPDX-License-Identifier: GPL-3.0-or-later
#include "AboutPaneModel.h"
#include "UpdateChecker.h"
#include "core/ApplicationPackage.h"
#include "support/InstalledSpeech.h"

#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Checks the version text, update button and transcription highlight that AboutPaneModel shows.
// The fake service counts the checks it is asked for and emits changed() inside the call, so the
// model's reaction can be asserted without running an event loop. It never ends a check by itself,
// and writing its public fields emits nothing, so the tests set them before building the model.
class FakeUpdates final : public UpdateChecker {
public:
    bool isChecking() const override { return checking; }
    bool canCheckForUpdates() const override { return allowed; }
    QString statusLine() const override { return status; }
    void checkForUpdates() override
    {
        ++checks;
        // The state changes before the signal, so a listener that reads isChecking() or
        // statusLine() in its slot gets the new values.
        checking = true;
        status = u"Checking for updates…"_qs;
        emit changed();
    }
    bool checking = false;
    bool allowed = true;
    QString status = u"Automatic checks are off — check whenever you want."_qs;
    int checks = 0;
};

TEST(AboutPaneModel, TheVersionReadsTheEntriesItHasAndDashesTheOthers)
{
    // Each half is dashed on its own. In the last row the build is the JSON number 34 rather than
    // a string, so it counts as absent: "1.2 (—)".
    const struct {
        QJsonObject info;
        const char* shown;
    } cases[] = {
        {{{u"CFBundleShortVersionString"_qs, u"1.2"_qs}, {u"CFBundleVersion"_qs, u"34"_qs}}, "1.2 (34)"},
        {{}, "— (—)"},
        {{{u"CFBundleShortVersionString"_qs, u"1.2"_qs}, {u"CFBundleVersion"_qs, 34}}, "1.2 (—)"},
    };
    for (const auto& c : cases) {
        const ApplicationPackage package(c.info);
        EXPECT_EQ(AboutPaneModel::versionText(&package), QString::fromUtf8(c.shown));
    }
    // A null package reads the same as one with no entries.
    EXPECT_EQ(AboutPaneModel::versionText(nullptr), u"— (—)"_qs);
}

// The button is usable only while the service may check and no check runs;
// pressing it starts one check, after which it is disabled until the check ends.
TEST(AboutPaneModel, TheCheckFollowsTheUpdateService)
{
    const struct {
        bool allowed;
        bool checking;
        bool canCheck;
    } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}, {false, true, false}};
    for (const auto& c : cases) {
        FakeUpdates updates;
        updates.allowed = c.allowed;
        updates.checking = c.checking;
        AboutPaneModel model({.updates = &updates});
        EXPECT_EQ(model.canCheck(), c.canCheck) << c.allowed << c.checking;
        // Called even where the button is disabled: the model itself has to refuse, so the count
        // stays 0 for a service that is busy or not allowed to check.
        model.checkForUpdates();
        EXPECT_EQ(updates.checks, c.canCheck ? 1 : 0);
    }

    FakeUpdates updates;
    AboutPaneModel model({.updates = &updates});
    QSignalSpy changed(&model, &AboutPaneModel::updatesChanged);
    model.checkForUpdates();
    // One press gives one notification: the service emits changed() once and the model passes it
    // on once.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(model.canCheck());
    EXPECT_EQ(model.statusLine(), u"Checking for updates…"_qs);

    // With no service the model supplies its own status line and keeps the button disabled.
    AboutPaneModel without({});
    EXPECT_FALSE(without.canCheck());
    EXPECT_EQ(without.statusLine(), u"Updates are not available for this build yet."_qs);
}

// The "Transcription" highlight against what is installed: "multilingual"
// only where more than one language can be transcribed (or nothing is known).
TEST(AboutPaneModel, TheTranscriptionHighlightIsTrueOfWhatIsInstalled)
{
    const struct {
        const char* name;
        // An empty optional and a default-constructed value are separate cases, but both read
        // "multilingual": the text narrows only once the installed engines are known.
        std::optional<SpeechLanguageSupport> support; // none: no setup given
        QString shown;
    } rows[] = {
        {"no setup", std::nullopt, u"On-device · multilingual"_qs},
        {"not known yet", SpeechLanguageSupport{}, u"On-device · multilingual"_qs},
        {"an engine that detects", test::detectingSpeech(), u"On-device · multilingual"_qs},
        {"the English-only engine", test::englishOnlySpeech(), u"On-device · English only"_qs},
        {"no engine", test::noSpeechEngine(), u"On-device · no speech engine installed yet"_qs},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AboutPaneModel model({.setup = test::setupPublishing(row.support)});
        EXPECT_EQ(model.transcriptionHighlight(), row.shown);
    }
}

} // namespace
} // namespace qm
