// SPDX-License-Identifier: GPL-3.0-or-later
#include "RoleCard.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using Action = RoleCard::Action;
using Icon = RoleCard::Icon;
using Phase = AdaptiveSetupController::Phase;

// Checks how a role's card gets its status line, icon, button and help text from plain values,
// with no controller, network or event loop. Small helpers build a status and the inputs around
// it, RoleCard::make() turns the pair into a card, and the tables compare what can be seen on it.
// A second function, roleDownload(), picks from all running downloads the one that belongs to a
// role, and is checked by itself. When several conditions hold at once, the tables also fix which
// one wins.
RoleStatus downloadable(std::int64_t bytes)
{
    RoleStatus status;
    status.name = u"Model"_qs;
    status.sizeBytes = bytes;
    status.canDownload = true;
    return status;
}

// The title is the same for every id, so tests that choose between downloads must compare the id.
// The title shows up in a status line only when model names are on.
ModelDownloadCenter::Item item(const char* id, std::optional<double> fraction)
{
    return {QString::fromLatin1(id), u"Whisper · small"_qs, fraction, {}, {}, {}};
}

// The status and inputs go into RoleCard::make(), and the last four fields are what the card must
// show. A card without an action has an empty label and a disabled button.
struct CardCase {
    const char* name;
    RoleStatus status;
    RoleCardInputs inputs;
    QString line;
    Action action;
    QString label;
    bool enabled;
};

// The statuses the cards are made from: loaded with no files of its own,
// installed, part of the recommended package (one with nothing of its own to
// fetch: the system recogniser), waiting for the voice terms, needing the
// speech pack, and refused on this platform.
struct Statuses {
    // Loaded without being marked installed, which must still read as installed.
    RoleStatus loadedWithoutFiles;
    RoleStatus installed;
    RoleStatus package;
    RoleStatus systemPackage;
    RoleStatus terms;
    RoleStatus pack;
    RoleStatus refused;
};

// Each status starts from the defaults and sets only what its case is about, so a changed default
// can affect several cases.
Statuses statuses()
{
    Statuses s;
    s.loadedWithoutFiles.loaded = true;
    s.installed = downloadable(100);
    s.installed.installed = true;
    s.package = downloadable(100);
    s.package.partOfPackage = true;
    // Zero bytes makes the line leave out the model's own size and name only the package's.
    s.systemPackage = downloadable(0);
    s.systemPackage.partOfPackage = true;
    // Copied from the package status, so it meets the conditions for both buttons and shows that
    // the terms come first.
    s.terms = s.package;
    s.terms.needsVoiceTerms = true;
    s.pack.needsSpeechPack = true;
    // Has a size and could be downloaded, so only the reason given below keeps the card from
    // offering anything.
    s.refused = downloadable(100);
    s.refused.unavailableReason = u"Not on this platform."_qs;
    return s;
}

// The card's inputs with `change` made to the defaults.
template <typename Change>
RoleCardInputs with(Change change)
{
    // Every call starts from new defaults, so one case's change cannot reach another.
    RoleCardInputs inputs;
    change(inputs);
    return inputs;
}


TEST(RoleCard, StatusLineAndActionFollowTheStatusTheJobAndSetup)
{
    // The names are bound by position and all seven members have the same type. Reordering
    // Statuses would still compile but would give the cases the wrong statuses, so both lists must
    // be changed together.
    const auto [loadedWithoutFiles, installed, package, systemPackage, terms, pack, refused] = statuses();
    // Percentages are cut and not rounded: 0.456 gives 45% and 0.999 gives 99%, so 100% does not
    // appear early. Sizes use decimal units, so 1'073'741'824 bytes read as 1.1 GB. While scanning
    // or installing, the download and package buttons stay visible but are disabled, whereas
    // Cancel and the voice terms still work. A pending total of zero turns the package button into
    // "Use installed package".
    const CardCase cases[] = {
        {"busy with a download fraction, names hidden", downloadable(100),
         with([](auto& i) { i.busy = true; i.download = item("whisper", 0.456); }),
         u"Preparing local capability · 45%"_qs, Action::busy, u"Cancel"_qs, true},
        {"busy with a download fraction, names shown", downloadable(100),
         with([](auto& i) { i.busy = true; i.showModelNames = true; i.download = item("whisper", 0.999); }),
         u"Whisper · small · 99%"_qs, Action::busy, u"Cancel"_qs, true},
        {"busy with a note, names shown", downloadable(100),
         with([](auto& i) { i.busy = true; i.showModelNames = true; i.note = u"Loading weights"_qs; }),
         u"Loading weights"_qs, Action::busy, u"Cancel"_qs, true},
        {"busy without anything to show", downloadable(100),
         with([](auto& i) { i.busy = true; i.showModelNames = true; }), u"Preparing…"_qs, Action::busy, u"Cancel"_qs,
         true},
        {"busy while scanning can still be cancelled", downloadable(100),
         with([](auto& i) { i.busy = true; i.phase = Phase::scanning; }), u"Preparing…"_qs, Action::busy,
         u"Cancel"_qs, true},
        {"not installed, no plan pending", downloadable(1'073'741'824), {}, u"Not installed · 1.1 GB download"_qs,
         Action::downloadNow, u"Download now"_qs, true},
        {"download while scanning is disabled", downloadable(100), with([](auto& i) { i.phase = Phase::scanning; }),
         u"Not installed · 100 bytes download"_qs, Action::downloadNow, u"Download now"_qs, false},
        {"package pending with something to fetch", package,
         with([](auto& i) { i.hasPendingRecommendation = true; i.pendingDownloadTotal = 1'073'741'823; }),
         u"Not installed · 100 bytes download, part of the 1.1 GB recommended package"_qs, Action::installPackage,
         u"Install recommended package"_qs, true},
        {"package pending with a model that downloads nothing itself", systemPackage,
         with([](auto& i) { i.hasPendingRecommendation = true; i.pendingDownloadTotal = 1'300'000'000; }),
         u"Not installed · part of the 1.3 GB recommended package"_qs, Action::installPackage,
         u"Install recommended package"_qs, true},
        {"package pending with nothing to fetch", package, with([](auto& i) { i.hasPendingRecommendation = true; }),
         u"Not installed · part of the 0 bytes recommended package"_qs, Action::installPackage,
         u"Use installed package"_qs, true},
        {"package button while installing", package,
         with([](auto& i) { i.hasPendingRecommendation = true; i.phase = Phase::installing; }),
         u"Not installed · part of the 0 bytes recommended package"_qs, Action::installPackage,
         u"Use installed package"_qs, false},
        {"terms come before the package", terms, with([](auto& i) { i.hasPendingRecommendation = true; }),
         u"One-time voice licence acceptance required before the voice can be downloaded."_qs,
         Action::acceptVoiceTerms, u"Accept voice terms…"_qs, true},
        {"terms with names, while installing", terms,
         with([](auto& i) { i.showModelNames = true; i.phase = Phase::installing; }),
         u"One-time licence acceptance required (OpenRAIL-M) before the voice can be downloaded."_qs,
         Action::acceptVoiceTerms, u"Accept voice terms…"_qs, true},
        {"speech server switched off", pack, {}, u"Chosen · studio voice is switched off (below)."_qs, Action::none,
         {}, false},
        {"speech server model still to download", pack,
         with([](auto& i) { i.speechServerEnabled = true; i.speechRuntimeReady = true; }),
         u"Chosen · the model still has to be downloaded (below)."_qs, Action::none, {}, false},
        {"speech server without runtime", pack, with([](auto& i) { i.speechServerEnabled = true; }),
         u"Chosen · finish the two steps below to switch it on."_qs, Action::none, {}, false},
        {"installed, developer mode off: no action", installed, {},
         u"Installed on this computer · starts automatically when needed"_qs, Action::none, {}, false},
        {"installed, developer mode on: preload", installed, with([](auto& i) { i.developerMode = true; }),
         u"Installed on this computer · starts automatically when needed"_qs, Action::preload, u"Preload"_qs, true},
        {"loaded without files", loadedWithoutFiles, {}, u"Installed · loaded"_qs, Action::none, {}, false},
        {"an engine that cannot run here offers nothing", refused,
         with([](auto& i) { i.hasPendingRecommendation = true; }), u"Not on this platform."_qs, Action::none, {},
         false},
        {"nothing known", RoleStatus{}, {}, u"Not installed"_qs, Action::none, {}, false},
    };
    for (const CardCase& c : cases) {
        // Names the failing row, since all of them fail at the same lines below.
        SCOPED_TRACE(c.name);
        const RoleCard card = RoleCard::make(c.status, c.inputs);
        EXPECT_EQ(card.statusLine, c.line);
        EXPECT_EQ(card.action, c.action);
        EXPECT_EQ(card.actionLabel, c.label);
        EXPECT_EQ(card.actionEnabled, c.enabled);
    }
    // The loaded icon needs no installed flag, and the download icon appears for a package model
    // even when no recommendation is pending.
    EXPECT_EQ(RoleCard::make(loadedWithoutFiles, {}).icon, Icon::loaded);
    EXPECT_EQ(RoleCard::make(installed, {}).icon, Icon::installed);
    EXPECT_EQ(RoleCard::make(package, {}).icon, Icon::download);
}

TEST(RoleCard, PackageHelpNamesWhatTheButtonFetches)
{
    RoleStatus package = downloadable(100);
    package.partOfPackage = true;
    RoleCardInputs inputs;
    inputs.hasPendingRecommendation = true;
    // The pending total is still at its default of zero here, so there is nothing to fetch and the
    // help speaks of the package already present.
    EXPECT_EQ(RoleCard::make(package, inputs).actionHelp,
              u"Applies the verified package already on this computer without downloading it again."_qs);
    // The LL suffix matters: the product is 2'147'483'648, one more than a 32-bit int can hold. In
    // decimal units it reads as 2.1 GB.
    inputs.pendingDownloadTotal = 2 * 1'073'741'824LL;
    EXPECT_EQ(RoleCard::make(package, inputs).actionHelp, u"Downloads the whole recommended package (2.1 GB)"_qs);
}

TEST(RoleCard, ABusyCardShowsOnlyItsOwnRolesDownload)
{
    // The order is part of the test. The regional pack's id begins with "gigaam" and stands before
    // the plain "gigaam", so a search that took the first id with that beginning would return the
    // wrong download. The runtime and the helper belong to none of the three roles.
    const QList<ModelDownloadCenter::Item> items{item("voice-runtime", 0.5), item("yt-dlp-helper", 0.1),
                                                 item("gigaam-multilingual-compact220M", 0.2), item("mlx", 0.3),
                                                 item("supertonic", 0.4), item("gigaam", 0.6), item("whisper", 0.7)};
    struct Case {
        AdaptiveModelRole role;
        QString id;
    };
    const Case cases[] = {
        {AdaptiveModelRole::speechRecognition, u"gigaam"_qs},
        {AdaptiveModelRole::languageModel, u"mlx"_qs},
        {AdaptiveModelRole::textToSpeech, u"supertonic"_qs},
    };
    for (const Case& c : cases) {
        const auto found = roleDownload(c.role, items);
        // Has to stop the test when nothing is found, because the next line reads the optional's
        // value.
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->id, c.id);
    }
    // With only the shared runtime downloading, the role gets nothing, not the nearest item in the
    // list.
    EXPECT_FALSE(roleDownload(AdaptiveModelRole::speechRecognition, {item("voice-runtime", 0.5)}).has_value());
}

} // namespace
} // namespace qm
