// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

class QDBusVariant;

namespace qm {

// Reads the desktop's "enable animations" switch (GNOME's
// org.gnome.desktop.interface enable-animations, published by the desktop
// portal's settings interface) without blocking, and reports it and every later
// change. Says nothing where no portal or no such setting exists.
class DesktopAnimationPreference : public QObject {
    Q_OBJECT
public:
    explicit DesktopAnimationPreference(QObject* parent = nullptr);

    // Asks the portal once and subscribes to its changes.
    void start();

    // The Boolean inside a portal reply, which wraps the value in one or two variants.
    static std::optional<bool> unwrapBoolean(const QVariant& reply);

signals:
    void animationsEnabledChanged(bool enabled);

private slots:
    void onSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);
};

} // namespace qm
