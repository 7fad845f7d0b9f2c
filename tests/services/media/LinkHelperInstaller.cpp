// SPDX-License-Identifier: GPL-3.0-or-later
// A second process that installs the link helper into the home it inherits:
// `qm_install_link_helper <wheel size> <wheel SHA-256> <requirement> <wheel
// file name>` pins that wheel (pip's settings come with the environment), runs
// one installation and prints the helper's path, or the error on standard
// error with status 1.
#include "models/ModelDownloadCenter.h"
#include "services/media/helper/HelperLocation.h"
#include "services/media/helper/YtDlpProvisioner.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cstdio>
#include <exception>
#include <thread>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 5) {
        std::fputs("usage: qm_install_link_helper <size> <sha256> <requirement> <file name>\n", stderr);
        return 2;
    }
    qm::MediaDownloader::HelperPin& pin = qm::MediaDownloader::helperPin();
    pin.byteCount = arguments.at(1).toLongLong();
    pin.sha256 = arguments.at(2);
    pin.requirement = arguments.at(3);
    pin.fileName = arguments.at(4);
    int status = 1;
    // The installation waits for the main thread, which serves it meanwhile.
    std::thread worker([&] {
        try {
            const QString path = qm::YtDlpProvisioner::ensureInstalled({qm::ModelDownloadCenter::shared()}, {});
            std::printf("%s\n", path.toLocal8Bit().constData());
            status = 0;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", error.what());
        }
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    app.exec();
    worker.join();
    return status;
}
