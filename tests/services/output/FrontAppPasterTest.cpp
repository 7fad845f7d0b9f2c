// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/output/FrontAppPaster.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>

namespace qm {
namespace {

using namespace std::chrono_literals;

// Checks the timing of a paste on a clock the tests move by hand: the text goes on the clipboard
// at once, the keystroke follows after 50 ms, and 1200 ms after the call the earlier clipboard
// comes back unless something else was copied meanwhile. The paster schedules its steps into
// ManualTimeline, whose advanceTo runs them in time order. FakeKeyPoster notes the time of each
// attempt, a failed one included, in the fixture's list. It holds plain pointers into the fixture,
// so postedAt and now must be set before a keystroke falls due.
struct FakeKeyPoster : KeyPoster {
    bool available = true;
    bool succeeds = true;
    std::vector<std::chrono::milliseconds>* postedAt = nullptr;
    const std::chrono::milliseconds* now = nullptr;
    bool canPost() const override { return available; }
    bool postPasteChord() override
    {
        postedAt->push_back(*now);
        return succeeds;
    }
};

// A timeline the test moves by hand: scheduled steps run when it passes their time.
struct ManualTimeline {
    std::chrono::milliseconds now{0};
    std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> pending;

    FrontAppPaster::Scheduler scheduler()
    {
        return [this](FrontAppPaster::Delay delay, std::function<void()> job) {
            // A delay counts from the timeline's time at the moment of scheduling: a paste made at
            // 500 ms puts its keystroke at 550 ms.
            pending.emplace_back(now + delay, std::move(job));
        };
    }
    void advanceTo(std::chrono::milliseconds time)
    {
        for (;;) {
            // The earliest step is sought anew each round because a job may add further ones; of
            // steps due at the same time, min_element picks the one scheduled first.
            auto next = std::min_element(pending.begin(), pending.end(),
                [](const auto& a, const auto& b) { return a.first < b.first; });
            if (next == pending.end() || next->first > time)
                break;
            // The clock shows the step's own time while it runs, so a keystroke due at 50 ms is
            // recorded as 50 ms even under advanceTo(500ms).
            now = next->first;
            // The job is moved out and its entry erased before it runs: a job that schedules
            // another step may reallocate pending and leave next dangling.
            auto job = std::move(next->second);
            pending.erase(next);
            job();
        }
        now = time;
    }
};

class FrontAppPasterTest : public ::testing::Test {
protected:
    QClipboard* clipboard = QGuiApplication::clipboard();
    ManualTimeline timeline;
    std::vector<std::chrono::milliseconds> posted;
    FakeKeyPoster* poster = nullptr;

    std::unique_ptr<FrontAppPaster> makePaster(bool canPost = true, bool postSucceeds = true)
    {
        auto fake = std::make_unique<FakeKeyPoster>();
        fake->available = canPost;
        fake->succeeds = postSucceeds;
        fake->postedAt = &posted;
        fake->now = &timeline.now;
        poster = fake.get();
        return std::make_unique<FrontAppPaster>(FrontAppPaster::Dependencies{clipboard, std::move(fake), timeline.scheduler()});
    }
    // A clipboard of several formats, as another application may leave it.
    void putRichContent()
    {
        auto* data = new QMimeData;
        data->setText(QStringLiteral("before"));
        data->setHtml(QStringLiteral("<b>before</b>"));
        // The length is given because the data starts with a zero byte; read as a C string it
        // would be empty.
        data->setData(QStringLiteral("application/x-quillmarsh-test"), QByteArray("\x00\x01raw", 5));
        // The clipboard takes ownership of data here, so nothing deletes it afterwards.
        clipboard->setMimeData(data);
    }
    void expectRichContent()
    {
        const QMimeData* data = clipboard->mimeData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->text(), QStringLiteral("before"));
        EXPECT_EQ(data->html(), QStringLiteral("<b>before</b>"));
        EXPECT_EQ(data->data(QStringLiteral("application/x-quillmarsh-test")), QByteArray("\x00\x01raw", 5));
    }
};

TEST_F(FrontAppPasterTest, OverlappingPastesBringBackTheClipboardFromBeforeTheFirst)
{
    putRichContent();
    const auto paster = makePaster();
    EXPECT_EQ(paster->pasteIntoFrontApp(QStringLiteral("first")), PasteResult::pasting);
    EXPECT_EQ(clipboard->text(), QStringLiteral("first"));
    EXPECT_TRUE(posted.empty()) << "the keystroke waits for the target to see the new clipboard";
    timeline.advanceTo(500ms);
    EXPECT_EQ(paster->pasteIntoFrontApp(QStringLiteral("second")), PasteResult::pasting);

    // The first restore falls due at 1200 ms, the second at 500 + 1200 = 1700 ms.
    timeline.advanceTo(1699ms);
    EXPECT_EQ(clipboard->text(), QStringLiteral("second")) << "the first restore leaves it to the second";
    timeline.advanceTo(1700ms);
    expectRichContent();
    EXPECT_EQ(posted, (std::vector<std::chrono::milliseconds>{50ms, 550ms}));
}

TEST_F(FrontAppPasterTest, WhatTheUserCopiedMeanwhileStays)
{
    putRichContent();
    const auto paster = makePaster();
    paster->pasteIntoFrontApp(QStringLiteral("dictated"));
    timeline.advanceTo(600ms);
    clipboard->setText(QStringLiteral("copied by the user"));
    timeline.advanceTo(1200ms);
    EXPECT_EQ(clipboard->text(), QStringLiteral("copied by the user"));

    // The next paste saves anew.
    paster->pasteIntoFrontApp(QStringLiteral("again"));
    // This paste was made at 1200 ms, so its restore is due at 2400 ms and must bring back the
    // user's text, not the rich content saved by the first paste.
    timeline.advanceTo(2400ms);
    EXPECT_EQ(clipboard->text(), QStringLiteral("copied by the user"));
}

TEST_F(FrontAppPasterTest, AnEmptyClipboardBeforeLeavesThePastedText)
{
    clipboard->clear();
    const auto paster = makePaster();
    paster->pasteIntoFrontApp(QStringLiteral("dictated"));
    timeline.advanceTo(5s);
    EXPECT_EQ(clipboard->text(), QStringLiteral("dictated"));
    EXPECT_EQ(paster->pasteIntoFrontApp(QString()), PasteResult::nothing);
    // Holds for both calls: the steps of the first have all run by 5 s, and an empty text
    // schedules none.
    EXPECT_TRUE(timeline.pending.empty());
}

TEST_F(FrontAppPasterTest, AKeystrokeThatFailsStillRestoresTheClipboard)
{
    putRichContent();
    const auto paster = makePaster(true, false);
    // The result is returned before the keystroke is tried, so it is pasting even when the attempt
    // at 50 ms fails.
    EXPECT_EQ(paster->pasteIntoFrontApp(QStringLiteral("dictated")), PasteResult::pasting);
    timeline.advanceTo(1200ms);
    EXPECT_EQ(posted.size(), 1u);
    expectRichContent();
}

TEST_F(FrontAppPasterTest, WhereNoKeystrokeCanBePostedTheTextStaysOnTheClipboard)
{
    putRichContent();
    const auto paster = makePaster(false);
    EXPECT_EQ(paster->pasteIntoFrontApp(QStringLiteral("dictated")), PasteResult::notSupported);
    // With no keystroke to come there is no restore either, so the user can still paste the text
    // by hand.
    EXPECT_TRUE(timeline.pending.empty());
    EXPECT_EQ(clipboard->text(), QStringLiteral("dictated"));
}

TEST_F(FrontAppPasterTest, OnTheOffscreenPlatformPastingIsNotSupported)
{
    // Asserted first, so that the paster below, made with its default dependencies, runs only on
    // the offscreen platform.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    FrontAppPaster paster;
    EXPECT_EQ(paster.pasteIntoFrontApp(QStringLiteral("dictated")), PasteResult::notSupported);
    EXPECT_EQ(clipboard->text(), QStringLiteral("dictated"));
}

} // namespace
} // namespace qm
