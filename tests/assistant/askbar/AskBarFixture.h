// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/askbar/AskBarChord.h"
#include "assistant/askbar/AskBarController.h"
#include "assistant/askbar/AskBarMediaPause.h"
#include "assistant/askbar/AskBarSession.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/media/MprisPlayback.h"

#include <QDir>
#include <QQuickItem>
#include <QStandardPaths>

#include <cstdint>
#include <utility>
#include <vector>

namespace qm::test {

// A chord that records what it was asked to bind and can be refused, as when
// another client holds it.
class FakeAskBarChord final : public AskBarChord {
public:
    // Read at each registerChord call, so a test sets it before reloadHotkey.
    bool refuse = false;
    // Each attempt in call order as key and translated modifiers, refused ones included.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> registered;
    // Counts calls, also those made while nothing was bound.
    int unregisters = 0;
    bool bound = false;

    bool registerChord(std::uint32_t keyCode, std::uint32_t modifiers) override
    {
        registered.emplace_back(keyCode, modifiers);
        bound = !refuse;
        return bound;
    }
    void unregister() override
    {
        ++unregisters;
        bound = false;
    }
};

// Stands in for the assistant session: it logs the calls that change something and keeps the
// question, but gives no answer.
class FakeAskBarSession final : public AskBarSession {
public:
    // Method names in call order, without arguments; the question's text is found in `current`.
    QStringList calls;
    QString current;

    QString question() const override { return current; }
    void setQuestion(const QString& question) override
    {
        current = question;
        calls << QStringLiteral("setQuestion");
    }
    void submit() override { calls << QStringLiteral("submit"); }
    void reset() override
    {
        current.clear();
        calls << QStringLiteral("reset");
    }
    // The controller therefore sees no answer in progress at any time.
    bool isThinking() const override { return false; }
    void refreshEngineLabel() override { calls << QStringLiteral("refreshEngineLabel"); }
};

// A controller over fakes: the chord, the session, the players in memory, a
// bare item as the panel's content and its size file in the test's home.
struct AskBarWorld {
    // The controller gets a plain pointer to this, so it is declared earlier and destroyed later
    // than the controller.
    InMemoryUserDefaults defaults;
    // Not owned: it points into the object handed over in deps.chord, so use it only while the
    // controller lives.
    FakeAskBarChord* chord = nullptr;
    std::shared_ptr<FakeAskBarSession> session = std::make_shared<FakeAskBarSession>();
    // Stays unused by the controller when a test passes its own playback.
    std::shared_ptr<InMemoryMprisPlayback> players = std::make_shared<InMemoryMprisPlayback>();
    std::shared_ptr<AskBarMediaPause> media;
    int notices = 0;
    int contentsBuilt = 0;
    std::function<void()> contentClose;
    // Declared last and so destroyed first, while the members that its callbacks write to still
    // exist.
    std::unique_ptr<AskBarController> controller;

    // The path is the same for every world, so a size saved by one is read by the next. A test
    // that needs the default size removes the file first.
    static QString sizeFile() { return QDir::home().filePath(QStringLiteral("askbar-panel.ini")); }

    // A fake chord unless `systemChord` is given (then `chord` is null).
    explicit AskBarWorld(std::shared_ptr<MprisPlayback> playback = {}, std::unique_ptr<AskBarChord> systemChord = {})
    {
        std::unique_ptr<AskBarChord> fakeChord;
        if (systemChord) {
            fakeChord = std::move(systemChord);
        } else {
            auto fake = std::make_unique<FakeAskBarChord>();
            // Taken before the move below, which leaves `fake` null.
            chord = fake.get();
            fakeChord = std::move(fake);
        }
        media = std::make_shared<AskBarMediaPause>(playback ? std::move(playback) : players);
        AskBarController::Deps deps;
        deps.defaults = &defaults;
        deps.chord = std::move(fakeChord);
        deps.media = media;
        deps.session = session;
        // The callbacks capture this world's address, so it must not be moved once built.
        deps.panel.content = [this](QQmlEngine&, std::function<void()> close) {
            ++contentsBuilt;
            contentClose = std::move(close);
            return new QQuickItem;
        };
        // A fixed area makes positions predictable whatever screen the tests run on: a panel 820
        // wide starts at (1920 - 820) / 2 = 550.
        deps.panel.availableArea = [] { return std::optional<QRect>(QRect(0, 0, 1920, 1080)); };
        deps.panel.settingsFile = sizeFile();
        deps.showAskOffNotice = [this] { ++notices; };
        controller = std::make_unique<AskBarController>(std::move(deps));
    }
};

} // namespace qm::test
