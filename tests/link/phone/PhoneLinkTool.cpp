// SPDX-License-Identifier: GPL-3.0-or-later
// A phone on the command line, for scripts/person-path-link: it reads the
// pairing code from its standard input (so it never shows in the process
// list), connects to the computer at the given loopback port (or, with
// --browse, finds it through the Avahi daemon as a phone does), asks one live
// question, hands over one task and waits until the task's result is back.
//
//   qm_phone_link (--port N | --browse) --folder DIR [--host 127.0.0.1] [--ask TEXT] [--task TEXT]
//                 [--submit-only]
//
// With --submit-only it ends once the computer has accepted the task.
//
// Prints what it hears; exits 0 when every step succeeded, 1 on a refusal,
// 2 when the computer was not reached in time.
#include "FixedAddressDiscovery.h"
#include "link/LinkTestRecords.h"

#include "link/AvahiDiscovery.h"
#include "link/AvahiTcpTransport.h"
#include "link/LinkClock.h"
#include "link/LinkErrorKey.h"
#include "link/LinkJson.h"
#include "link/LinkTexts.h"
#include "link/QMLinkCredential.h"
#include "link/QuillmarshLink.h"
#include "platform/InMemoryUserDefaults.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace {

using namespace qm;

// "QM1." + the id as upper-case text + "." + 32 bytes in standard Base64.
std::optional<QMLinkCredential> credentialFromCode(const QString& code)
{
    const QStringList parts = code.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 3 || parts[0] != QStringLiteral("QM1"))
        return std::nullopt;
    const auto id = linkjson::parseUuidText(parts[1]);
    auto secret = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!id || !secret || (*secret).size() != 32)
        return std::nullopt;
    return QMLinkCredential{*id, *secret};
}

void say(const QString& line)
{
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// One run of the phone: the steps follow each other as the link reports.
class PhoneRun : public QObject {
public:
    PhoneRun(QuillmarshLink& phone, QMLinkCredential credential, QString ask, QString task, bool submitOnly)
        : m_phone(phone), m_credential(std::move(credential)), m_ask(std::move(ask)), m_task(std::move(task)),
          m_submitOnly(submitOnly)
    {
        connect(&m_phone, &QuillmarshLink::statusChanged, this, [this] { say(QStringLiteral("Status: ") + m_phone.status()); });
        connect(&m_phone, &QuillmarshLink::stateChanged, this, &PhoneRun::onState);
        connect(&m_phone.queueStatus(), &LinkQueueStatus::changed, this, &PhoneRun::onQueue);
    }

    void start(const QString& folder)
    {
        m_phone.configureTaskStore(folder, [this](std::optional<QString> error) {
            if (error) {
                say(QStringLiteral("The phone's queue could not be opened: ") + *error);
                QCoreApplication::exit(1);
                return;
            }
            m_phone.startBrowsing(m_credential);
        });
    }

private:
    void onState()
    {
        if (!m_phone.connected() || m_connectedOnce)
            return;
        m_connectedOnce = true;
        if (m_ask.isEmpty()) {
            submit();
            return;
        }
        say(QStringLiteral("Asking: ") + m_ask);
        m_phone.requestAnswer(m_ask, QString(), std::nullopt, [this](std::optional<QString> answer, std::exception_ptr error) {
            if (!answer) {
                say(QStringLiteral("The question was refused: ") + linkErrorKey(error, linktext::liveRequestFailed));
                QCoreApplication::exit(1);
                return;
            }
            say(QStringLiteral("Answer: ") + answer->simplified());
            submit();
        });
    }

    void submit()
    {
        if (m_task.isEmpty()) {
            QCoreApplication::exit(0);
            return;
        }
        QMQueuedTask task = test::waitingTask(m_credential.id, linkjson::nowSinceReferenceDate(), m_task);
        task.payload->title = m_task.left(40);
        m_taskID = task.id;
        say(QStringLiteral("Submitting the task ") + linkjson::uuidText(task.id));
        m_phone.submitTask(task);
    }

    void onQueue()
    {
        if (!m_taskID || !m_phone.taskQueue())
            return;
        const QMQueuedTask record = m_phone.taskQueue()->records().value(*m_taskID);
        if (record.state != m_lastState) {
            m_lastState = record.state;
            say(QStringLiteral("Task: ") + QString::fromUtf8(record.statusText()));
        }
        if (m_submitOnly && record.state != QMTaskState::waiting && !isFinal(record.state)) {
            QCoreApplication::exit(0);
            return;
        }
        if (!isFinal(record.state))
            return;
        if (record.state == QMTaskState::completed) {
            say(QStringLiteral("Result: ") + record.result.simplified());
            QCoreApplication::exit(0);
        } else {
            say(QStringLiteral("The task ended without a result: ") + record.failure);
            QCoreApplication::exit(1);
        }
    }

    QuillmarshLink& m_phone;
    QMLinkCredential m_credential;
    QString m_ask;
    QString m_task;
    bool m_submitOnly = false;
    bool m_connectedOnce = false;
    std::optional<QUuid> m_taskID;
    QMTaskState m_lastState = QMTaskState::waiting;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser options;
    options.addOptions({{QStringLiteral("host"), QStringLiteral("The computer's address."), QStringLiteral("address"),
                         QStringLiteral("127.0.0.1")},
                        {QStringLiteral("port"), QStringLiteral("The port the computer listens on."), QStringLiteral("port")},
                        {QStringLiteral("browse"), QStringLiteral("Find the computer through the Avahi daemon.")},
                        {QStringLiteral("folder"), QStringLiteral("The phone's own task queue."), QStringLiteral("folder")},
                        {QStringLiteral("ask"), QStringLiteral("A live question."), QStringLiteral("text")},
                        {QStringLiteral("task"), QStringLiteral("The prompt of a queued task."), QStringLiteral("text")},
                        {QStringLiteral("submit-only"), QStringLiteral("End once the computer accepted the task.")},
                        {QStringLiteral("timeout"), QStringLiteral("Seconds before giving up."), QStringLiteral("seconds"),
                         QStringLiteral("180")}});
    options.addHelpOption();
    options.process(application);
    const bool browse = options.isSet(QStringLiteral("browse"));
    bool portOk = false;
    const uint port = options.value(QStringLiteral("port")).toUInt(&portOk);
    if ((!browse && (!portOk || port == 0 || port > 65535)) || options.value(QStringLiteral("folder")).isEmpty()) {
        say(QStringLiteral("qm_phone_link: --port (or --browse) and --folder are needed"));
        return 2;
    }
    const auto credential = credentialFromCode(QTextStream(stdin).readLine());
    if (!credential) {
        say(QStringLiteral("qm_phone_link: the standard input holds no pairing code"));
        return 2;
    }

    test::FixedAddressDiscovery fixed({QStringLiteral("Quillmarsh"), options.value(QStringLiteral("host")), quint16(port),
                                       {{QStringLiteral("pair"), linkjson::uuidText(credential->id)},
                                        {QStringLiteral("v"), QStringLiteral("1")}}});
    AvahiDiscovery avahi;
    QObject::connect(&avahi, &LinkDiscovery::found, [](const LinkDiscovery::Service& service) {
        say(QStringLiteral("Found through Avahi: %1 at %2 port %3").arg(service.name, service.host).arg(service.port));
    });
    AvahiTcpTransport transport(browse ? static_cast<LinkDiscovery&>(avahi) : fixed, LinkClock::system());
    InMemoryUserDefaults defaults;
    QuillmarshLink phone(false, {transport, LinkClock::system(), defaults, nullptr});
    PhoneRun run(phone, *credential, options.value(QStringLiteral("ask")), options.value(QStringLiteral("task")),
                 options.isSet(QStringLiteral("submit-only")));
    run.start(options.value(QStringLiteral("folder")));
    QTimer::singleShot(std::chrono::seconds(options.value(QStringLiteral("timeout")).toInt()), &application, [&] {
        say(QStringLiteral("qm_phone_link: gave up waiting; status: ") + phone.status());
        QCoreApplication::exit(2);
    });
    const int code = application.exec();
    phone.flushTaskQueue();
    return code;
}
