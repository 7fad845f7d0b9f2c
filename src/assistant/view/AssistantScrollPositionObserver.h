// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace qm {

// An invisible item placed in the chat's scrolled content (a ListView's
// header, footer or delegate): it finds the Flickable that scrolls it,
// follows that Flickable's position and size, and tells the chat screen
// whether the end of the conversation is in view. `change` fires only when
// that flag changes, the first evaluation always; of several changes within
// one event-loop turn only the one still current is delivered.
class AssistantScrollPositionObserver : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    // How close to the end still counts as the end, in logical pixels.
    static constexpr double bottomTolerance = 48.0;

    explicit AssistantScrollPositionObserver(QQuickItem* parent = nullptr);
    ~AssistantScrollPositionObserver() override;

    // At the end: both values finite and the visible bottom within the
    // tolerance of the content's bottom (both measured from the content's top).
    static bool isAtBottom(double visibleBottom, double contentBottom);

signals:
    void change(bool atBottom);

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private Q_SLOTS:
    void evaluatePosition();

private:
    void detach();
    void attachToScrollView();
    void deliver(bool value);
    QQuickItem* enclosingFlickable() const;

    QPointer<QQuickItem> m_flickable;
    std::vector<QMetaObject::Connection> m_observers;
    std::optional<bool> m_lastValue;
};

} // namespace qm
