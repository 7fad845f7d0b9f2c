// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/ProductHealthHarness.h"

#include "base/Json.h"
#include "base/WorkPool.h"
#include "core/UILanguage.h"
#include "core/settings/SettingsKeys.h"
#include "health/FeedbackHTTPTransport.h"
#include "health/FeedbackSubmissionError.h"
#include "health/view/BetaNoticeSheetModel.h"
#include "health/view/DiagnosticsSheetModel.h"
#include "health/view/FeedbackSheetModel.h"
#include "health/view/FeedbackTexts.h"
#include "platform/http/HttpClient.h"
#include "support/https/HttpsTestServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonObject>

#include <memory>

namespace qm {
namespace {

using test::HttpsTestServer;
using test::ProductHealthHarness;

FeedbackSheetModel::Environment environmentOf(ProductHealth& health)
{
    return {&health, HealthConfiguration{}, [](const QUrl&) {}};
}

// The same with a support server to deliver to.
FeedbackSheetModel::Environment environmentWithServerOf(ProductHealth& health)
{
    HealthConfiguration configuration;
    configuration.feedbackEndpoint = QUrl(QStringLiteral("https://support.invalid/v1/feedback"));
    return {&health, configuration, [](const QUrl&) {}};
}

TEST(FeedbackDraftTest, TheMessageIsCleanedBeforeItIsJudged)
{
    const struct {
        const char* what;
        QString message;
        std::optional<FeedbackSubmissionError::Case> failure;
        QString sent;
    } cases[] = {
        {"blanks and line breaks", QStringLiteral("  \n \n "), FeedbackSubmissionError::Case::emptyMessage, {}},
        {"control characters around a blank", QStringLiteral("\u0001 \u0001"), FeedbackSubmissionError::Case::emptyMessage, {}},
        {"a bell and a tab", QStringLiteral("one\u0007\ttwo"), std::nullopt, QStringLiteral("one\ttwo")},
        {"6,000 after trimming", QString(6000, QLatin1Char('a')) + QStringLiteral("   "), std::nullopt, QString(6000, QLatin1Char('a'))},
        {"6,001", QString(6001, QLatin1Char('a')), FeedbackSubmissionError::Case::messageTooLong, {}},
    };
    for (const auto& c : cases) {
        FeedbackDraft draft;
        draft.message = c.message;
        try {
            const FeedbackTicket ticket = draft.makeTicket(QUuid::createUuid(), test::validMetadata(), {}, test::fixtureTime());
            EXPECT_FALSE(c.failure) << c.what;
            EXPECT_EQ(ticket.message, c.sent) << c.what;
            EXPECT_TRUE(ticket.isValid()) << c.what;
        } catch (const FeedbackSubmissionError& error) {
            EXPECT_EQ(std::optional(error.value()), c.failure) << c.what;
        }
    }
}

TEST(FeedbackDraftTest, AnAddressOfBlanksIsNoAddressAndNoWarning)
{
    FeedbackDraft draft;
    draft.message = QStringLiteral("Hello");
    draft.email = QStringLiteral("   ");
    EXPECT_FALSE(draft.showsEmailWarning());
    EXPECT_FALSE(draft.makeTicket(QUuid::createUuid(), test::validMetadata(), {}, test::fixtureTime()).replyEmail);
    draft.email = QStringLiteral(" someone@example ");
    EXPECT_TRUE(draft.showsEmailWarning());
    EXPECT_THROW(draft.makeTicket(QUuid::createUuid(), test::validMetadata(), {}, test::fixtureTime()),
                 FeedbackSubmissionError);
    draft.email = QStringLiteral(" someone@example.com ");
    EXPECT_EQ(draft.makeTicket(QUuid::createUuid(), test::validMetadata(), {}, test::fixtureTime()).replyEmail,
              QStringLiteral("someone@example.com"));
}

TEST(FeedbackDraftTest, AttachedErrorsAreTheLastTwentyOfThirtyDays)
{
    const QDateTime now = test::fixtureTime();
    QList<FeedbackEvent> recent;
    recent.append(test::failureEvent(now.addSecs(-ProductHealth::maximumAgeSeconds - 1)));
    recent.append(test::failureEvent(now.addSecs(-ProductHealth::maximumAgeSeconds)));
    for (int i = 0; i < 24; ++i)
        recent.append(test::failureEvent(now.addSecs(-i)));
    FeedbackDraft draft;
    draft.message = QStringLiteral("Hello");
    EXPECT_FALSE(draft.makeTicket(QUuid::createUuid(), test::validMetadata(), recent, now).diagnostics);
    draft.includeDiagnostics = true;
    const FeedbackTicket ticket = draft.makeTicket(QUuid::createUuid(), test::validMetadata(), recent, now);
    ASSERT_TRUE(ticket.diagnostics);
    EXPECT_EQ(*ticket.diagnostics, recent.mid(6));
    EXPECT_EQ(draft.makeTicket(QUuid::createUuid(), test::validMetadata(), recent.mid(1, 1), now).diagnostics,
              recent.mid(1, 1)); // exactly 30 days is attached
    EXPECT_EQ(draft.makeTicket(QUuid::createUuid(), test::validMetadata(), {}, now).diagnostics, QList<FeedbackEvent>{});
}

TEST(FeedbackSheetModelTest, ASentMessageIsReceivedAndTheNoticeSaysSo)
{
    HttpsTestServer server;
    ProductHealthHarness h(std::make_shared<FeedbackHTTPTransport>(
        FeedbackHTTPTransport::Configuration{server.url(QStringLiteral("/v1/feedback")), server.certificatePem()}));
    ProductHealth& health = h.make();
    FeedbackSheetModel sheet(FeedbackContext::dictation, environmentOf(health));
    sheet.shown();
    EXPECT_EQ(sheet.draft().context, FeedbackContext::dictation);
    EXPECT_FALSE(sheet.canSend());
    std::string answered;
    server.expect("POST", "/v1/feedback", [&](const httplib::Request& request, httplib::Response& response) {
        const QJsonObject ticket = json::parseObject(QByteArray::fromStdString(request.body));
        answered = ("QM-" + ticket.value(QStringLiteral("id")).toString()).toStdString();
        response.set_content(json::write(QJsonObject{{QStringLiteral("ok"), true},
                                                     {QStringLiteral("ticketId"), QString::fromStdString(answered)},
                                                     {QStringLiteral("duplicate"), false},
                                                     {QStringLiteral("notification"), QStringLiteral("sent")},
                                                     {QStringLiteral("acceptedAt"), QStringLiteral("2026-10-01T12:00:00Z")}})
                                 .toStdString(),
                             "application/json");
    });
    sheet.setMessage(QStringLiteral("The export stopped halfway."));
    sheet.setEmail(QStringLiteral("someone@example.com"));
    sheet.setIncludeDiagnostics(true);
    const QUuid draftId = sheet.draft().ticketID;
    ASSERT_TRUE(sheet.canSend());
    sheet.send();
    EXPECT_EQ(sheet.message(), QString());
    EXPECT_EQ(sheet.selectedTab(), 1);
    EXPECT_NE(sheet.draft().ticketID, draftId);
    EXPECT_EQ(sheet.email(), u"someone@example.com");
    EXPECT_TRUE(sheet.includeDiagnostics());
    EXPECT_EQ(sheet.submissionID(), draftId);
    ASSERT_TRUE(QM_PUMP_UNTIL(sheet.submissionReceived()));
    EXPECT_EQ(sheet.submissionNotice(), QStringLiteral("Message received: ") + QString::fromStdString(answered));
    EXPECT_EQ(sheet.historyHeading(), u"Received by server · 1");
}

// A build without a support server keeps a sent message on this computer
// and says it cannot be sent; "it will retry automatically" is only said
// where there is a server to retry.
TEST(FeedbackSheetModelTest, WithoutASupportServerTheNoticeSaysTheMessageCannotBeSent)
{
    ProductHealthHarness h(std::make_shared<FeedbackHTTPTransport>(FeedbackHTTPTransport::Configuration{}));
    ProductHealth& health = h.make();
    for (const bool configured : {false, true}) {
        SCOPED_TRACE(configured ? "a server configured" : "no server");
        HealthConfiguration configuration;
        if (configured)
            configuration.feedbackEndpoint = QUrl(QStringLiteral("https://support.invalid/v1/feedback"));
        FeedbackSheetModel sheet(FeedbackContext::general, {&health, configuration, [](const QUrl&) {}});
        sheet.shown();
        sheet.setMessage(QStringLiteral("The export stopped halfway."));
        ASSERT_TRUE(sheet.canSend());
        sheet.send();
        ASSERT_TRUE(sheet.submissionID().has_value());
        ASSERT_TRUE(QM_PUMP_UNTIL(!health.sendingID()));
        EXPECT_EQ(sheet.submissionNotice(), FeedbackTexts::text(configured ? QStringLiteral("queuedNotice")
                                                                           : QStringLiteral("notSentNotice")));
        if (!configured) {
            // Its row in the queue makes no promise of a retry either.
            FeedbackQueueListModel& rows = *sheet.queue();
            ASSERT_EQ(rows.rowCount(), 1);
            EXPECT_EQ(rows.data(rows.index(0), FeedbackQueueListModel::StatusRole).toString(),
                      FeedbackTexts::text(QStringLiteral("statusNoServer")));
        }
        // Nor does the queue's caption, and Retry has nothing to send to.
        EXPECT_EQ(sheet.texts().value(QStringLiteral("queueCaption")).toString(),
                  FeedbackTexts::text(configured ? QStringLiteral("queueCaption") : QStringLiteral("queueCaptionNoServer")));
        EXPECT_EQ(sheet.canRetry(), configured);
        EXPECT_EQ(sheet.offersRetry(), configured);
        if (!configured) {
            // The reports tab says once that there is no server, in the
            // privacy note; the notice after sending, the caption and each
            // row only say what follows.
            const QStringList reportsTab{sheet.submissionNotice(),
                                         sheet.texts().value(QStringLiteral("privacyNote")).toString(),
                                         sheet.texts().value(QStringLiteral("queueCaption")).toString(),
                                         FeedbackTexts::text(QStringLiteral("statusNoServer"))};
            EXPECT_EQ(reportsTab.filter(u"support server"_qs).size(), 1) << reportsTab.join(u" | "_qs).toStdString();
        }
        // Nobody could answer a reply address that never leaves the computer.
        EXPECT_EQ(sheet.asksForReplyAddress(), configured);
        // The privacy texts tell where a report is stored only where there is
        // a server to store it, and nothing asks to send by email an address
        // the build does not name.
        for (const char* role : {"privacyNotice", "privacyNote"}) {
            const QString shown = sheet.texts().value(QString::fromLatin1(role)).toString();
            EXPECT_EQ(shown.contains(u"Google Sheet"_qs), configured) << role;
        }
        for (const char* role : {"notSentNotice", "statusNoServer", "sendFailure"})
            EXPECT_FALSE(FeedbackTexts::text(QString::fromLatin1(role)).contains(u"email"_qs)) << role;
    }
}

TEST(FeedbackSheetModelTest, TwoFailedSendsCarryOneTicketId)
{
    ProductHealthHarness h;
    ProductHealth& health = h.make(false);
    QDir().mkpath(h.storePath()); // every save fails
    FeedbackSheetModel sheet(FeedbackContext::general, environmentOf(health));
    sheet.setMessage(QStringLiteral("Hello"));
    const QUuid id = sheet.draft().ticketID;
    sheet.send();
    EXPECT_EQ(sheet.formError(), FeedbackTexts::text(QStringLiteral("sendFailure")));
    EXPECT_EQ(sheet.message(), u"Hello");
    EXPECT_TRUE(sheet.storageFailed());
    EXPECT_FALSE(sheet.canSend()); // the storage notice holds Send back
    sheet.send();
    EXPECT_EQ(sheet.draft().ticketID, id);
    EXPECT_TRUE(health.queue().isEmpty());
}

TEST(FeedbackSheetModelTest, TheCounterCountsTheTypedTextAndTheAreaPickerNeverOffersTheWebsite)
{
    ProductHealthHarness h;
    ProductHealth& health = h.make(false);
    FeedbackSheetModel sheet(FeedbackContext::general, environmentOf(health));
    sheet.setMessage(QString(5995, QLatin1Char('a')) + QString(10, QLatin1Char(' ')));
    EXPECT_EQ(sheet.counterText(), u"6005 / 6000");
    EXPECT_TRUE(sheet.counterOverLimit());
    EXPECT_TRUE(sheet.canSend());
    EXPECT_FALSE(FeedbackSheetModel::pickableContexts().contains(FeedbackContext::website));
    EXPECT_EQ(sheet.contextLabels().size(), 11);
}

TEST(FeedbackSheetModelTest, QueueRowsAreNewestFirstWithTheirStatus)
{
    ProductHealthHarness h;
    h.grant(FeedbackChannel::diagnostics);
    ProductHealth& health = h.make(false);
    health.recordFailure(FeedbackContext::dictation, FeedbackErrorCode::engineFailed);
    FeedbackTicket ticket = test::validTicket();
    ticket.kind = FeedbackKind::idea;
    health.submit(ticket);
    FeedbackSheetModel sheet(FeedbackContext::general, environmentWithServerOf(health));
    FeedbackQueueListModel& rows = *sheet.queue();
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.data(rows.index(0), FeedbackQueueListModel::TitleRole).toString(), u"Suggestion · Dictation");
    EXPECT_EQ(rows.data(rows.index(1), FeedbackQueueListModel::TitleRole).toString(), u"Error · Dictation");
    EXPECT_EQ(rows.data(rows.index(1), FeedbackQueueListModel::StatusRole).toString(), u"Queued for sending");
    EXPECT_EQ(sheet.queueHeading(), u"Pending reports · 2");

    FeedbackQueueItem stopped = health.queue().first();
    stopped.stopped = true;
    stopped.failure = FeedbackDeliveryProblem::rejected;
    EXPECT_EQ(FeedbackQueueListModel::statusOf(stopped, {}),
              u"Not sent. Review the data and retry, or contact us by email.");
    stopped.stopped = false;
    EXPECT_EQ(FeedbackQueueListModel::statusOf(stopped, {}), u"Queued for sending");
    stopped.failure = FeedbackDeliveryProblem::offline;
    EXPECT_EQ(FeedbackQueueListModel::statusOf(stopped, stopped.id()), u"Sending…");

    sheet.viewData(rows.data(rows.index(0), FeedbackQueueListModel::ItemIdRole).toString());
    ASSERT_TRUE(sheet.previewShown());
    EXPECT_EQ(json::parseObject(sheet.pendingPreview().toUtf8()).value(QStringLiteral("id")).toString(),
              ticket.id.toString(QUuid::WithoutBraces).toUpper());
    sheet.closePreview();
    EXPECT_FALSE(sheet.previewShown());
}

TEST(FeedbackSheetModelTest, TextsFollowTheInterfaceLanguage)
{
    ProductHealthHarness h;
    ProductHealth& health = h.make(false);
    FeedbackSheetModel sheet(FeedbackContext::general, environmentOf(health));
    UserDefaults& standard = UserDefaults::standard();
    SettingsKeys::uiLanguageRaw.write(standard, QStringLiteral("es"));
    EXPECT_EQ(sheet.texts().value(QStringLiteral("sendMessage")).toString(), u"Enviar mensaje");
    EXPECT_EQ(sheet.texts().value(QStringLiteral("privacyLink")).toString(), u"Política de privacidad");
    SettingsKeys::uiLanguageRaw.write(standard, QStringLiteral("ru"));
    EXPECT_EQ(sheet.texts().value(QStringLiteral("queuedNotice")).toString().contains(u"на этом компьютере"), true);
    SettingsKeys::uiLanguageRaw.write(standard, QStringLiteral("system"));
    UILanguage::overrideSystemLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(sheet.texts().value(QStringLiteral("sendMessage")).toString(), u"Send message");
    UILanguage::overrideSystemLocale(QLocale(QLocale::Russian, QLocale::Russia));
    EXPECT_EQ(sheet.texts().value(QStringLiteral("sendMessage")).toString(), u"Отправить обращение");
    UILanguage::overrideSystemLocale(std::nullopt);
    standard.remove(SettingsKeys::uiLanguageRaw.name());
}

TEST(BetaNoticeSheetModelTest, TheRecordStaysOffUntilTheNoticeIsConfirmed)
{
    InMemoryUserDefaults defaults;
    SettingsKeys::betaTelemetryEnabled.write(defaults, true);
    BetaNoticeSheetModel notice(defaults);
    notice.shown();
    EXPECT_FALSE(notice.keepRecord());
    EXPECT_FALSE(SettingsKeys::betaTelemetryEnabled.read(defaults));
    notice.setKeepRecord(true);
    int dismissed = 0;
    QObject::connect(&notice, &BetaNoticeSheetModel::dismissRequested, [&] { ++dismissed; });
    notice.gotIt();
    EXPECT_EQ(dismissed, 1);
    EXPECT_TRUE(SettingsKeys::betaNoticeShown.read(defaults));
    notice.shown(); // once confirmed, showing changes nothing
    EXPECT_TRUE(SettingsKeys::betaTelemetryEnabled.read(defaults));
}

TEST(DiagnosticsSheetModelTest, AFailedSendIsAFailureNoteAndSendNeedsDeveloperModeAndHttps)
{
    HttpsTestServer server;
    const HttpClient client(HttpClient::Configuration{.trustedCertificatesPem = server.certificatePem()});
    InMemoryUserDefaults defaults;
    WorkPool pool;
    DiagnosticsSheetModel sheet(QStringLiteral("settings"),
                                {[](const QString& context) {
                                     DiagnosticsFacts facts;
                                     facts.context = context;
                                     return facts;
                                 },
                                 {},
                                 &client,
                                 nullptr,
                                 &defaults,
                                 [](const QString&) {},
                                 &pool});
    EXPECT_TRUE(sheet.building());
    EXPECT_FALSE(sheet.canSend());
    sheet.load();
    ASSERT_TRUE(QM_PUMP_UNTIL(!sheet.building()));
    EXPECT_TRUE(sheet.report().contains(QStringLiteral("\ncontext: settings\n")));
    SettingsKeys::diagnosticsUploadURL.write(defaults, server.url(QStringLiteral("/diagnostics")).toString());
    EXPECT_FALSE(sheet.canSend());
    SettingsKeys::developerMode.write(defaults, true);
    EXPECT_TRUE(sheet.canSend());
    server.expect("POST", "/diagnostics", HttpsTestServer::respond(500));
    sheet.sendReport();
    ASSERT_TRUE(QM_PUMP_UNTIL(!sheet.sending()));
    EXPECT_TRUE(sheet.sentNoteIsFailure());
    EXPECT_EQ(sheet.sentNote(), u"Could not send it. Copy or save the report and send it another way.");
    sheet.copyReport();
    EXPECT_TRUE(sheet.copied());
    EXPECT_FALSE(sheet.sentNoteIsFailure());
}

// The sheet's work runs on the pool its window's root gives it. A sheet that
// goes while its connection check waits for the server receives nothing; a
// pool that drains (the application quits) ends the waiting check at once,
// well within the client's own eight seconds, and the sheet hears nothing.
TEST(DiagnosticsSheetModelTest, AConnectionCheckEndsUnheardWhenTheSheetGoesOrThePoolDrains)
{
    for (const bool sheetGoes : {true, false}) {
        SCOPED_TRACE(sheetGoes ? "the sheet goes" : "the pool drains");
        HttpsTestServer server;
        const HttpClient client(HttpClient::Configuration{.trustedCertificatesPem = server.certificatePem()});
        InMemoryUserDefaults defaults;
        WorkPool pool;
        server.expect("HEAD", "/check", server.holdBefore(HttpsTestServer::respond(204)));
        auto sheet = std::make_unique<DiagnosticsSheetModel>(
            QStringLiteral("settings"),
            DiagnosticsSheetModel::Environment{.targets = {{QStringLiteral("site"), server.url(QStringLiteral("/check"))}},
                                               .client = &client,
                                               .defaults = &defaults,
                                               .copyText = [](const QString&) {},
                                               .work = &pool});
        sheet->load();
        ASSERT_TRUE(QM_PUMP_UNTIL(!sheet->building()));
        sheet->checkConnection();
        ASSERT_TRUE(sheet->building());
        ASSERT_TRUE(server.waitUntilHolding());
        if (sheetGoes) {
            sheet.reset();
            server.release();
            pool.drain(); // waits for the check, which now has its answer
        } else {
            QElapsedTimer drained;
            drained.start();
            pool.drain();
            EXPECT_LT(drained.elapsed(), 4000) << "the drain stopped the request instead of waiting it out";
        }
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (sheet) {
            EXPECT_TRUE(sheet->building());
            EXPECT_FALSE(sheet->networkChecked());
        }
    }
}

} // namespace
} // namespace qm
