#include "app/LanterwickApp.h"

#include "platform/TerminationSignals.h"
#include "platform/UserDefaults.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // The widget application: the tray item and its menu need it.
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmarsh"));
    QApplication::setOrganizationDomain(QStringLiteral("korventhal.com"));
    QApplication::setApplicationVersion(QStringLiteral(QUILLMARSH_VERSION));

    qm::LanterwickApp app;
    // A logout or `kill` quits through the same orderly sequence as the Quit command.
    qm::TerminationSignals termination;
    QObject::connect(&termination, &qm::TerminationSignals::terminationRequested, &app, &qm::LanterwickApp::quit);
    if (!app.showMainWindow())
        return 1;
    const int status = QApplication::exec();
    // Settings still being written reach the disk before exit (queued log lines
    // are written out when the application object goes away).
    qm::UserDefaults::standard().flush(std::chrono::seconds(2));
    return status;
}
