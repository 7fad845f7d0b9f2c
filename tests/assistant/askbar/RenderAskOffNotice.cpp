// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the "Ask is off" notice to a PNG in an interface language, for the
// person's path to look at (the chord cannot reach it: the Ask bar is not
// installed while the assistant is off).
//
//   qm_render_ask_off_notice LANGUAGE OUT.png   (run with a HOME of its own)
#include "assistant/askbar/AskOffNotice.h"
#include "core/MenuBarNotifications.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: qm_render_ask_off_notice LANGUAGE OUT.png\n");
        return 2;
    }
    qm::SettingsKeys::uiLanguageRaw.write(qm::UserDefaults::standard(), args[1]);
    qm::MenuBarNotifications notifications;
    qm::AskOffNotice notice({}, notifications);
    notice.show();
    int status = 1;
    QTimer::singleShot(500, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                status = box->grab().save(args[2]) ? 0 : 1;
        app.quit();
    });
    app.exec();
    return status;
}
