// SPDX-License-Identifier: GPL-3.0-or-later
#include "CardsFixture.h"

#include "AssistantHubPieces.h"
#include "AssistantHubViewModel.h"
#include "hub/HubFixture.h"
#include "assistant/view/AssistantViewModule.h"
#include "harness/ViewHarness.h"

#include <QQuickItem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tuple>

namespace qm::test {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;

// The cards on the chat's canvas, in a theme and an interface language.
class AssistantNoticeCardsViewsTest : public CardsFixture,
                                      public ::testing::WithParamInterface<std::tuple<const char*, const char*>> {
protected:
    // Takes "dark" or "light" from the suite's first list. The value is written to the theme
    // setting, becomes part of the picture's name, and picks the window colour in the chat screen
    // test, which compares it with u"dark".
    QString theme() const { return QString::fromLatin1(std::get<0>(GetParam())); }
    const char* languageCode() const { return std::get<1>(GetParam()); }
    // Runs after CardsFixture's constructor, which has already built `notices` under English, so
    // for "ru" and "es" the language changes beneath a live model and the texts must follow.
    // Nothing is put back here, because the fixture's destructor writes "en" again.
    void SetUp() override { language(languageCode()); }

    // `type` as the chat screen places it: on its status surface, 900 wide.
    QQuickItem* load(ViewHarness& harness, const char* type, int tone)
    {
        // The engine and the theme are set before the source is loaded, so the card is created in
        // the theme under test rather than switched to it afterwards.
        AssistantViewModule::prepareEngine(harness.engine(), &harness.appearance());
        harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
        // The widths belong together: 20 + 900 + 20 gives the canvas its 940, and 900 less the
        // padding of 12 on both sides leaves the card 876. `type` goes in verbatim, so it must
        // name a QML type that the imports provide. `tone` goes in as a plain number and stays as
        // it was at loading, even if the model's tone changes later.
        const QByteArray source = "import QtQuick\nimport Quillmarsh.Ui\nimport Quillmarsh.Assistant\n"
                                  "Rectangle {\n"
                                  "    id: canvas\n"
                                  "    property alias view: view\n"
                                  "    property AssistantNoticeCardsModel notices\n"
                                  "    width: 940\n"
                                  "    height: 150\n"
                                  "    color: QuillmarshPalette.canvas\n"
                                  "    QuillmarshStatusSurfaceModifier {\n"
                                  "        x: 20; y: 20; width: 900\n"
                                  "        tone: " + QByteArray::number(tone) + "\n"
                                  "        cornerRadius: 16\n"
                                  "        padding: 12\n"
                                  "        " + type + " { id: view; notices: canvas.notices; width: 876 }\n"
                                  "    }\n"
                                  "}\n";
        // The variant carries a bare pointer and the fixture goes on owning the model. The harness
        // must therefore end before the fixture does, which holds as long as it is a local of the
        // test body.
        QQuickItem* canvas = harness.loadSource(source, {{u"notices"_qs, QVariant::fromValue(notices.get())}});
        // The `view` alias on the canvas is what lets C++ reach the card inside the surface. A
        // source that fails to load gives null, which the tests turn into a failed ASSERT_NE that
        // prints the QML warnings.
        return canvas ? canvas->property("view").value<QQuickItem*>() : nullptr;
    }

    // Closes the check of one state. The picture's name joins state, theme and language, so
    // "consent" in dark Russian becomes assistant-notice-consent-dark-ru and no combination
    // overwrites another.
    void finish(ViewHarness& harness, const QString& name)
    {
        // Settling comes first so that the picture shows the state after the last change. The
        // warnings are read after the grab, so those raised while drawing count too.
        harness.settle();
        keepPicture(harness.grab(), u"assistant-notice-%1-%2-%3"_qs.arg(name, theme(), QString::fromLatin1(languageCode())));
        EXPECT_THAT(harness.warnings(), IsEmpty()) << name.toStdString();
    }

    // A button that was not found counts as not clickable, so the expectation fails instead of
    // dereferencing null. Qt Quick reports visibility and enabling with the parents taken into
    // account, so a button inside a hidden row fails here as well.
    static bool clickable(QQuickItem* button) { return button && button->isVisible() && button->isEnabled(); }
};

// The expected texts come from `notices` itself, so this checks that the card passes on what the
// model says in the current language, not the wording of the translations.
TEST_P(AssistantNoticeCardsViewsTest, TheConsentCardAsksAndForwardsTheAnswer)
{
    // The question is pending before the card is loaded, so the card is created with something to
    // ask.
    askWithoutTheModel();
    ViewHarness harness;
    QQuickItem* card = load(harness, "AssistantModelConsentCard", int(QuillmarshStatusTone::Information));
    ASSERT_NE(card, nullptr) << harness.warnings().join(u'\n').toStdString();
    harness.settle();
    EXPECT_THAT(shownTexts(card), Contains(notices->consentTitle()));
    EXPECT_THAT(shownTexts(card), Contains(notices->consentDetail()));
    auto* download = findNamed(card, u"consentDownloadButton"_qs);
    ASSERT_TRUE(clickable(download));
    EXPECT_EQ(download->property("text").toString(), notices->consentDownloadLabel());
    ASSERT_TRUE(clickable(findNamed(card, u"consentNotNowButton"_qs)));
    finish(harness, u"consent"_qs);

    // Emits the button's signal by name instead of sending a mouse press. A signal emitted this
    // way would reach its handlers even on a disabled or hidden button, which is why clickable()
    // is asserted beforehand.
    QMetaObject::invokeMethod(findNamed(card, u"consentNotNowButton"_qs), "clicked");
    EXPECT_FALSE(store->modelConsent().pendingModelDownload().has_value());
    // Declining has to leave a message behind. value_or folds "no message" and "an empty message"
    // into the same failing case.
    EXPECT_FALSE(store->errorMessage().value_or(QString()).isEmpty());
}

// Goes through four proposals, three with a known target and one without. The known target, the
// enabled Approve button and the absence of the blocking text have to go together.
TEST_P(AssistantNoticeCardsViewsTest, TheApprovalCardShowsTheTargetAndHoldsApproveForAnUnknownOne)
{
    // The card is expected to append the note to the path, here "/home/ana/notes.md (overwrites)"
    // in English. The string is built in the test body, after SetUp has chosen the language, and
    // the separating space lies outside the translated part.
    const QString overwritten = u"/home/ana/notes.md "_qs + localized(u"(overwrites)"_qs);
    // `names` switches the technical names on for a row, and `canApprove` also says whether a
    // target is shown. `target` is compared only where `canApprove` is true, so the row without a
    // target leaves it empty.
    const struct {
        const char* name;
        AssistantToolProposal proposal;
        bool names;
        bool canApprove;
        QString target;
    } cases[] = {
        {"approval-write", agentAction("write_file", AssistantToolRisk::localWrite, u"/home/ana/notes.md"_qs, true), false,
         true, overwritten},
        {"approval-write-technical",
         agentAction("write_file", AssistantToolRisk::localWrite, u"/home/ana/notes.md"_qs, true), true, true,
         overwritten},
        {"approval-network-unresolved", agentAction("web_fetch", AssistantToolRisk::networkRead, std::nullopt), false,
         false, QString()},
        {"approval-open", agentAction("open_item", AssistantToolRisk::localRead, u"/home/ana/notes.md"_qs), false, true,
         u"/home/ana/notes.md"_qs},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // This writes to the standard defaults, so the value outlasts the pass. Every row sets its
        // own, and the last one leaves the names hidden again.
        showModelNames(row.names);
        // The request must come before load(), because the tone passed there is read from the
        // model at that moment and then fixed in the QML source.
        OneShot<bool> answer = store->requestAgentApproval(row.proposal);
        ViewHarness harness;
        QQuickItem* card = load(harness, "AssistantApprovalCard", notices->approvalTone());
        ASSERT_NE(card, nullptr) << harness.warnings().join(u'\n').toStdString();
        harness.settle();
        auto* target = findNamed(card, u"approvalTargetText"_qs);
        ASSERT_NE(target, nullptr);
        // For web_fetch, whose target is nullopt, the target line must be hidden, Approve disabled
        // and the reason shown. The other three rows expect the reverse on all three counts.
        EXPECT_EQ(target->isVisible(), row.canApprove);
        if (row.canApprove)
            EXPECT_EQ(target->property("text").toString(), row.target);
        EXPECT_EQ(findNamed(card, u"approveButton"_qs)->isEnabled(), row.canApprove);
        // A held Approve says why.
        EXPECT_EQ(findNamed(card, u"approvalBlockedText"_qs)->isVisible(), !row.canApprove);
        // Declining stays possible in all four rows, including the one that holds Approve back.
        EXPECT_TRUE(clickable(findNamed(card, u"declineButton"_qs)));
        EXPECT_THAT(shownTexts(card), Contains(notices->approvalTitle()));
        EXPECT_THAT(shownTexts(card), Contains(notices->approvalDetail()));
        finish(harness, QString::fromLatin1(row.name));
        // Besides testing the button, this clears the pending approval, so the next row's request
        // starts with none waiting.
        QMetaObject::invokeMethod(findNamed(card, u"declineButton"_qs), "clicked");
        EXPECT_FALSE(store->approvals().pendingApproval().has_value());
    }
}

// Starting Listen Mode names what it will capture, by the Listen settings of
// the moment: the system's audio alone by default, the microphone too once on.
TEST_P(AssistantNoticeCardsViewsTest, TheListenModeApprovalSaysWhatWillBeCaptured)
{
    showModelNames(false);
    AssistantToolProposal start = agentAction("listen_control", AssistantToolRisk::longCompute, u"start"_qs);
    // agentAction() fills in a `path` argument meant for file tools, and this replaces the whole
    // map with the one argument used here.
    start.agentCall->args = {{u"action"_qs, u"start"_qs}};
    OneShot<bool> answer = store->requestAgentApproval(start);
    ViewHarness harness;
    QQuickItem* card = load(harness, "AssistantApprovalCard", notices->approvalTone());
    ASSERT_NE(card, nullptr) << harness.warnings().join(u'\n').toStdString();
    harness.settle();
    // The proposal still carries the helper's title, "Allow write_file?", so finding "Allow Listen
    // Mode?" on the card shows that the title is made from the tool and not copied from the
    // proposal.
    EXPECT_THAT(shownTexts(card), Contains(localized(u"Allow %@?"_qs).replace(u"%@"_qs, localized(u"Listen Mode"_qs))));
    // Here the wording itself is under test, so it is written out in English, Russian and Spanish,
    // in that order, instead of being read back from the model.
    EXPECT_EQ(notices->approvalDetail(), localizedVariant(
        u"Quillmarsh will start Listen Mode: the system's audio will be captured and transcribed on your computer "
        u"until you stop it."_qs,
        u"Quillmarsh включит режим прослушивания: звук системы будет записываться и расшифровываться на вашем "
        u"компьютере, пока вы его не остановите."_qs,
        u"Quillmarsh activará el modo de escucha: se capturará el audio del sistema y se transcribirá en tu "
        u"ordenador hasta que lo detengas."_qs));
    // The setting changes while the card is open and the same request is pending. The detail must
    // follow without a new request or a reload, first in the model and then on the card.
    SettingsKeys::listenCaptureMic.write(UserDefaults::standard(), true);
    harness.settle();
    EXPECT_TRUE(notices->approvalDetail().contains(localizedVariant(u"microphone"_qs, u"микрофона"_qs, u"micrófono"_qs)))
        << notices->approvalDetail().toStdString();
    EXPECT_THAT(shownTexts(card), Contains(notices->approvalDetail()));
    finish(harness, u"approval-listen"_qs);
    // CardsFixture's own destructor restores the language and nothing else, so the microphone
    // setting is put back by hand.
    SettingsKeys::listenCaptureMic.write(UserDefaults::standard(), false);
    QMetaObject::invokeMethod(findNamed(card, u"declineButton"_qs), "clicked");
}

// The same row type is loaded for two failures: a plain message, where the memory line and the
// retry button must stay hidden, and a turn stopped for lack of memory, where both appear.
TEST_P(AssistantNoticeCardsViewsTest, TheErrorRowWithAndWithoutTheMemoryLines)
{
    store->setErrorMessage({u"Nothing to retry — the original request is no longer in this chat."_qs, std::nullopt});
    {
        // The inner scope ends this harness before the second one is made, so the second row is
        // created fresh with the memory failure already in the store.
        ViewHarness harness;
        QQuickItem* row = load(harness, "AssistantErrorRow", int(QuillmarshStatusTone::Danger));
        ASSERT_NE(row, nullptr) << harness.warnings().join(u'\n').toStdString();
        harness.settle();
        EXPECT_FALSE(findNamed(row, u"memoryShortfallLine"_qs)->isVisible());
        EXPECT_FALSE(findNamed(row, u"checkAndRetryButton"_qs)->isVisible());
        EXPECT_TRUE(clickable(findNamed(row, u"contactSupportButton"_qs)));
        finish(harness, u"error"_qs);
    }

    // Asks for 8 GiB (8589934592 bytes) with 5.5 GiB (5905580032 bytes) free. `gibibyte` is an
    // integer, so the fraction is multiplied as a double and then converted back. The helper
    // returns once the question and its failed answer are both in the chat.
    failForMemory(quint64(8 * gibibyte), quint64(5.5 * double(gibibyte)));
    ViewHarness harness;
    QQuickItem* row = load(harness, "AssistantErrorRow", int(QuillmarshStatusTone::Danger));
    ASSERT_NE(row, nullptr) << harness.warnings().join(u'\n').toStdString();
    harness.settle();
    EXPECT_EQ(findNamed(row, u"memoryShortfallLine"_qs)->property("text").toString(), notices->memoryLine());
    EXPECT_TRUE(findNamed(row, u"memoryShortfallAdvice"_qs)->isVisible());
    EXPECT_TRUE(clickable(findNamed(row, u"checkAndRetryButton"_qs)));
    finish(harness, u"error-memory"_qs);
    QMetaObject::invokeMethod(findNamed(row, u"dismissErrorButton"_qs), "clicked");
    EXPECT_TRUE(store->errorMessage().value_or(QString()).isEmpty());
}

// The chat screen places each card in its row above the composer while the
// store holds what the card shows, and only then.
TEST_P(AssistantNoticeCardsViewsTest, TheChatScreenShowsEachCardInItsRow)
{
    // The hub gets a plain pointer to the store, which the fixture keeps. The hub is a local of
    // this test and so is destroyed first.
    AssistantHubEnvironment environment;
    environment.store = store.get();
    // The cards read the same settings as the fixture writes.
    environment.defaults = &UserDefaults::standard();
    environment.instructionsDelay = std::make_unique<ManualDelayedCall>(std::make_shared<ManualDelayedCall::State>());
    AssistantHubViewModel hub(std::move(environment));
    AssistantStartPieces::Environment start;
    start.store = store.get();
    start.providers.defaults = &UserDefaults::standard();
    auto* pieces = new AssistantHubPieces(*store, start, nullptr, &hub);
    hub.setPieces(pieces);

    // Declared after the hub, and so destroyed before it: the view bound to `hub` is gone by the
    // time the hub itself goes.
    ViewHarness harness;
    AssistantViewModule::prepareEngine(harness.engine(), &harness.appearance());
    harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
    QQuickItem* view = harness.load(u"AssistantHubView"_qs, {{u"viewModel"_qs, QVariant::fromValue(&hub)}},
                                    {u"Quillmarsh.Assistant"_qs, u"Quillmarsh.Ui"_qs});
    ASSERT_NE(view, nullptr) << harness.warnings().join(u'\n').toStdString();
    view->setSize({1100, 760});
    // The view is loaded without the coloured canvas that load() puts behind a card, so the
    // window's own colour serves as the background of the picture.
    harness.window().setColor(theme() == u"dark" ? QColor(0x10, 0x14, 0x1c) : QColor(0xf4, 0xf6, 0xf9));
    // The screen opens the chat first; a question asked meanwhile would be
    // withdrawn with the chat change.
    ASSERT_TRUE(QM_PUMP_UNTIL(hub.chatArea() != u"loading"));
    harness.settle();
    // Treats a missing item and a hidden one alike, so the checks hold whether the screen removes
    // a card or just hides it.
    const auto showing = [view](const char* name) {
        QQuickItem* item = findNamed(view, QString::fromLatin1(name));
        return item && item->isVisible();
    };
    // The starting point: none of the three may show before anything is asked, otherwise their
    // appearance below would prove nothing.
    EXPECT_FALSE(showing("modelConsentCard") || showing("approvalCard") || showing("errorRow"));

    // All three causes are raised before the next check, because the order of the rows can be
    // compared only while the three cards show together.
    askWithoutTheModel();
    OneShot<bool> answer = store->requestAgentApproval(
        agentAction("write_file", AssistantToolRisk::localWrite, u"/home/ana/notes.md"_qs, true));
    store->setErrorMessage({u"Nothing to retry — the original request is no longer in this chat."_qs, std::nullopt});
    harness.settle();
    EXPECT_TRUE(showing("modelConsentCard"));
    EXPECT_TRUE(showing("approvalCard"));
    EXPECT_TRUE(showing("errorRow"));
    // The order above the composer: consent, approval, error.
    const auto top = [view](const char* name) {
        // Maps each item's origin into the view's coordinates. The items may have different
        // parents, so their own y values could not be compared.
        return findNamed(view, QString::fromLatin1(name))->mapToItem(view, QPointF()).y();
    };
    EXPECT_LT(top("modelConsentCard"), top("approvalCard"));
    EXPECT_LT(top("approvalCard"), top("errorRow"));
    EXPECT_LT(top("errorRow"), top("composerSlot"));
    finish(harness, u"hub"_qs);

    // Both questions are answered before the screen settles, one by Approve and one by "Not now".
    // The two cards must leave, while the error row stays because declining the download writes a
    // message of its own.
    QMetaObject::invokeMethod(findNamed(view, u"approveButton"_qs), "clicked");
    QMetaObject::invokeMethod(findNamed(view, u"consentNotNowButton"_qs), "clicked");
    harness.settle();
    EXPECT_FALSE(showing("modelConsentCard"));
    EXPECT_FALSE(showing("approvalCard"));
    // Checks that the request was answered at all; the value of the answer is not read.
    EXPECT_TRUE(answer.isSettled());
    EXPECT_TRUE(showing("errorRow"));
    // "Not now" leaves a neutral note, not a failure: no danger surface, no support.
    EXPECT_EQ(findNamed(view, u"errorNoticeRow"_qs)->property("tone").toInt(), int(QuillmarshStatusTone::Information));
    EXPECT_TRUE(showing("dismissErrorButton"));
    finish(harness, u"hub-declined"_qs);
    // The first message is set again with the row already on screen. Its tone must go from
    // Information to Danger in place, so the row takes it from the current message and not from
    // the moment it was loaded.
    store->setErrorMessage({u"Nothing to retry — the original request is no longer in this chat."_qs, std::nullopt});
    harness.settle();
    EXPECT_EQ(findNamed(view, u"errorNoticeRow"_qs)->property("tone").toInt(), int(QuillmarshStatusTone::Danger));
    EXPECT_THAT(harness.warnings(), IsEmpty());
}

// Two themes by three languages make six runs of each test above.
INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, AssistantNoticeCardsViewsTest,
                         ::testing::Combine(::testing::Values("dark", "light"), ::testing::Values("en", "ru", "es")));

} // namespace
} // namespace qm::test
