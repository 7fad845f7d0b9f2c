// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/view/editor/AssistantComposerComposition.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>

namespace qm {

namespace {

QString preeditOf(QQuickItem* item)
{
    return item ? item->property("preeditText").toString() : QString();
}

} // namespace

AssistantComposerComposition::AssistantComposerComposition(QObject* parent)
    : QObject(parent)
{
}

bool AssistantComposerComposition::isComposing(QQuickItem* item)
{
    return !preeditOf(item).isEmpty();
}

void AssistantComposerComposition::commit(QQuickItem* item)
{
    if (!isComposing(item))
        return;
    if (item->hasActiveFocus())
        QGuiApplication::inputMethod()->commit();
    const QString preedit = preeditOf(item);
    if (preedit.isEmpty())
        return;
    // Nobody took the commit: hand the composed text over as committed and
    // tell the input method that its composition is over.
    QInputMethodEvent event;
    event.setCommitString(preedit);
    QCoreApplication::sendEvent(item, &event);
    if (item->hasActiveFocus())
        QGuiApplication::inputMethod()->reset();
}

} // namespace qm
