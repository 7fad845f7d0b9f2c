#include "app/LanterwickApp.h"

#include "core/QuillmarshLog.h"

#include <QGuiApplication>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Quillmarsh"));
    QGuiApplication::setOrganizationDomain(QStringLiteral("korventhal.com"));
    QGuiApplication::setApplicationVersion(QStringLiteral(QUILLMARSH_VERSION));

    qm::LanterwickApp app;
    if (!app.showMainWindow())
        return 1;
    const int status = QGuiApplication::exec();
    qm::QuillmarshLog::drain(std::chrono::seconds(2));
    return status;
}
