// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CausedFailure.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace qm {

class WorkPool;

// The link-download helper's row of the Transcription pane: the verified
// version (read when the pane is shown), "Verify helper", which makes sure the
// pinned helper is installed and verified, and the result of the last check.
class LinkHelperSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Transcription pane")
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString buttonTitle READ buttonTitle NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)

public:
    // What the row works with. The two blocking calls run on a worker; an
    // empty function counts as a helper that is missing and cannot be installed.
    struct Helper {
        std::function<QString()> cachedVersion;    // the version last read; fast, any thread
        std::function<QString()> installedVersion; // asks the installed helper; empty when missing. Blocking
        // Installs and verifies it: none on success, else the failure. Blocking
        std::function<std::optional<CausedFailure>()> ensureInstalled;
    };

    // The blocking calls run on `work`, which outlives the row.
    LinkHelperSettingsModel(WorkPool& work, Helper helper, QObject* parent = nullptr);

    QString version() const { return m_version; }
    QString subtitle() const;
    QString buttonTitle() const;
    bool checking() const { return m_checking; }
    QString note() const;

    // The pane came on screen: the last result is forgotten and an unknown
    // version is read from the helper.
    Q_INVOKABLE void viewShown();
    // "Verify helper"; nothing while a check runs.
    Q_INVOKABLE void verify();

signals:
    void changed();

private:
    void verified(const std::optional<CausedFailure>& failure, const QString& version);

    WorkPool& m_work;
    Helper m_helper;
    QString m_version;
    bool m_checking = false;
    QString m_noteKey; // the English key of the last result; empty: none yet
};

} // namespace qm
