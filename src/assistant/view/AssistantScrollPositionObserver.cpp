// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/view/AssistantScrollPositionObserver.h"

#include <QMetaMethod>
#include <QPointer>

#include <cmath>

namespace qm {

namespace {

// The Flickable's own signals that move its visible area or its content.
constexpr const char* positionSignals[] = {"contentYChanged()", "originYChanged()", "contentHeightChanged()",
                                           "heightChanged()"};

// Compares by class name through the meta-object, since Qt declares QQuickFlickable only in a
// private header. Derived types such as ListView match too. The item must not be null.
bool isFlickable(const QQuickItem* item)
{
    return item->inherits("QQuickFlickable");
}

} // namespace

AssistantScrollPositionObserver::AssistantScrollPositionObserver(QQuickItem* parent) : QQuickItem(parent) {}

AssistantScrollPositionObserver::~AssistantScrollPositionObserver()
{
    detach();
}

bool AssistantScrollPositionObserver::isAtBottom(double visibleBottom, double contentBottom)
{
    // With content ending at 1000, a visible bottom of 952 counts as the end and 951 does not. NaN
    // or infinity gives false.
    return std::isfinite(visibleBottom) && std::isfinite(contentBottom) &&
           visibleBottom >= contentBottom - bottomTolerance;
}

void AssistantScrollPositionObserver::itemChange(ItemChange kind, const ItemChangeData& value)
{
    QQuickItem::itemChange(kind, value);
    if (kind != ItemSceneChange && kind != ItemParentHasChanged)
        return;
    // The old connections go at once, since the previous Flickable may no longer be an ancestor.
    // An item without a window stays detached until it enters one.
    detach();
    if (!window())
        return;
    // The item tree settles first; a probe gone by then does nothing.
    QPointer<AssistantScrollPositionObserver> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->attachToScrollView();
        },
        Qt::QueuedConnection);
}

QQuickItem* AssistantScrollPositionObserver::enclosingFlickable() const
{
    // Walks upwards from the parent, so with nested Flickables the innermost one is followed.
    for (QQuickItem* item = parentItem(); item; item = item->parentItem())
        if (isFlickable(item))
            return item;
    return nullptr;
}

void AssistantScrollPositionObserver::detach()
{
    for (const auto& connection : m_observers)
        QObject::disconnect(connection);
    m_observers.clear();
    m_flickable.clear();
}

void AssistantScrollPositionObserver::attachToScrollView()
{
    // A scene change and a parent change can each queue an attach in the same turn. Detaching
    // again keeps every signal connected only once.
    detach();
    QQuickItem* flickable = window() ? enclosingFlickable() : nullptr;
    if (!flickable)
        return;
    m_flickable = flickable;
    const QMetaObject* type = flickable->metaObject();
    // The Flickable's type is known only at run time, so signals and slot are connected as
    // meta-methods. evaluatePosition must stay a slot under this exact signature to be found by
    // name.
    const QMetaMethod evaluate = metaObject()->method(metaObject()->indexOfMethod("evaluatePosition()"));
    for (const char* name : positionSignals) {
        const int index = type->indexOfSignal(name);
        if (index >= 0)
            m_observers.push_back(QObject::connect(flickable, type->method(index), this, evaluate));
    }
    // The connections report later movement only, so the current position is evaluated once here.
    evaluatePosition();
}

void AssistantScrollPositionObserver::evaluatePosition()
{
    if (!m_flickable)
        return;
    const double contentY = m_flickable->property("contentY").toDouble();
    const double originY = m_flickable->property("originY").toDouble();
    // Subtracting originY measures from the content's top, which a ListView can move away from
    // zero. For contentY 150, originY -50 and height 600 the visible bottom is 800, which is at
    // the end of content 840 high.
    const double visibleBottom = contentY - originY + m_flickable->height();
    const double contentBottom = m_flickable->property("contentHeight").toDouble();
    const bool atBottom = isAtBottom(visibleBottom, contentBottom);
    // An empty optional equals neither true nor false, so the first evaluation always passes.
    if (m_lastValue == atBottom)
        return;
    // Stored before the call is queued, because deliver compares its value with this one to
    // recognise an outdated result.
    m_lastValue = atBottom;
    QPointer<AssistantScrollPositionObserver> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, atBottom] {
            if (self)
                self->deliver(atBottom);
        },
        Qt::QueuedConnection);
}

void AssistantScrollPositionObserver::deliver(bool value)
{
    // A value superseded before it was delivered is dropped.
    if (window() && m_lastValue == value)
        emit change(value);
}

} // namespace qm
