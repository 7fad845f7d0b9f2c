// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ModelsPaneContext.h"
#include "ui/QuillmarshStatusTone.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

struct AdaptiveModelSpec;

// The models pane's first section: the notice when this computer cannot run
// the whole local feature set, the introduction, and the recommended package
// (what the computer is, what the package still downloads, Rescan, Install or
// Cancel, and the install's progress strip). Before a scan has produced a
// plan it shows a checking row, or a failure card with Rescan. Every text is
// derived afresh from the setup controller and the settings. Main thread.
class SetupBannerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the models pane")
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    Q_PROPERTY(QString introduction READ introduction NOTIFY changed)
    Q_PROPERTY(Form form READ form NOTIFY changed)
    Q_PROPERTY(QString failureText READ failureText NOTIFY changed)
    Q_PROPERTY(QString packageTitle READ packageTitle NOTIFY changed)
    Q_PROPERTY(QString packageDetail READ packageDetail NOTIFY changed)
    Q_PROPERTY(bool canRescan READ canRescan NOTIFY changed)
    Q_PROPERTY(bool showsCancel READ showsCancel NOTIFY changed)
    Q_PROPERTY(bool showsMainButton READ showsMainButton NOTIFY changed)
    Q_PROPERTY(QString mainButtonTitle READ mainButtonTitle NOTIFY changed)
    Q_PROPERTY(bool showsStrip READ showsStrip NOTIFY changed)
    Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY changed)
    Q_PROPERTY(double progressFraction READ progressFraction NOTIFY changed)
    Q_PROPERTY(QString percentText READ percentText NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(qm::StatusTones::QuillmarshStatusTone statusTone READ statusTone NOTIFY changed)

public:
    // What stands below the introduction.
    enum class Form { Checking, Failure, Package };
    Q_ENUM(Form)

    SetupBannerModel(const ModelsPaneContext& context, QObject* parent = nullptr);

    // The controller's notice; empty when this computer runs everything.
    QString notice() const;
    QString introduction() const;
    Form form() const;
    QString failureText() const;
    // "<processor> · <memory> GB · <tier>"; empty without a scan.
    QString packageTitle() const;
    QString packageDetail() const;
    bool canRescan() const;
    bool showsCancel() const;
    bool showsMainButton() const;
    QString mainButtonTitle() const;
    bool showsStrip() const;
    bool showsProgress() const;
    double progressFraction() const;
    QString percentText() const;
    bool failed() const;
    QString statusText() const;
    StatusTones::QuillmarshStatusTone statusTone() const;
    // A note that asks the user to look again: a paused install, or an
    // install that ended with anything but the normal outcome.
    bool needsAttention() const;

    // Rescans this computer, then refreshes what depends on the scan.
    Q_INVOKABLE void rescan();
    // Installs the recommended package with the user's consent; once it ends
    // (a finished install is scanned again first) the pane refreshes.
    Q_INVOKABLE void install();
    Q_INVOKABLE void cancelInstall();

signals:
    void changed();

private:
    bool showsModelNames() const;
    bool countsAsInstalled(const AdaptiveModelSpec& model) const;
    QString packageItems() const;
    QString packageLeftToDownload() const;
    // Every part the plan admits, one at least, counts as installed.
    bool everyPartInstalled() const;
    bool leftOutParts() const;
    QString installedText(const QString& shown) const;
    void installEnded();

    ModelsPaneContext m_context;
    bool m_awaitingInstall = false;
};

} // namespace qm
