// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ResearchContextSummary.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace qm {

class AssistantStore;
class ResearchStore;

// The research context panel above the composer: what the chat's next
// research request will read and do, the research task picker and the
// button that takes the research sources off the chat. Every text is made
// afresh from the chat store's current research scope and the research
// library whenever either changes. Main thread only; the stores outlive it.
class AssistantChatResearchContextViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the chat screen over its chat store")
    Q_PROPERTY(QString sourceSummary READ sourceSummary NOTIFY changed)
    Q_PROPERTY(QString collectionLine READ collectionLine NOTIFY changed)
    Q_PROPERTY(QString taskName READ taskName NOTIFY changed)
    Q_PROPERTY(QString scopeText READ scopeText NOTIFY changed)
    Q_PROPERTY(QString modeDescription READ modeDescription NOTIFY changed)
    Q_PROPERTY(bool showsTaskMenu READ showsTaskMenu NOTIFY changed)
    Q_PROPERTY(int mode READ mode NOTIFY changed)
    Q_PROPERTY(bool canAnalyze READ canAnalyze NOTIFY changed)
    Q_PROPERTY(bool isLocked READ isLocked NOTIFY changed)
    Q_PROPERTY(bool isClearing READ isClearing NOTIFY changed)

public:
    // The research task picker's entries, in the picker's order.
    enum Mode { Automatic = 0, Collect = 1, Analyze = 2 };
    Q_ENUM(Mode)

    explicit AssistantChatResearchContextViewModel(AssistantStore& store, QObject* parent = nullptr);

    // Redraws when the application's research store publishes a change.
    void observe(ResearchStore& research);

    // What the panel shows now, made from the stores as they are.
    ResearchContextSummary summary() const;
    QString sourceSummary() const { return summary().sourceSummary(); }
    QString collectionLine() const { return summary().collectionLine(); }
    QString taskName() const { return summary().taskName(); }
    QString scopeText() const { return summary().scopeText(); }
    QString modeDescription() const { return summary().modeDescription(); }
    // The task menu is offered only while the scope is the chat's own, not
    // the attachments waiting in the composer.
    bool showsTaskMenu() const { return !summary().usesNewAttachments(); }
    int mode() const { return static_cast<int>(summary().mode()); }
    bool canAnalyze() const { return summary().canAnalyze(); }
    // An answer is being written, attachments are imported, the research
    // library is busy, the chat is not ready for input or a removal runs:
    // the whole panel waits.
    bool isLocked() const;
    bool isClearing() const { return m_isClearing; }

    // "Change": the host opens the research sources sheet.
    Q_INVOKABLE void chooseSources();
    // An entry of the research task picker.
    Q_INVOKABLE void chooseMode(int mode);
    // The remove button: the chat's research sources go, or, while the scope
    // is the composer's waiting attachments, only those leave the composer.
    Q_INVOKABLE void remove();

signals:
    void changed();
    void chooseSourcesRequested();

private:
    AssistantStore& m_store;
    bool m_isClearing = false;
};

} // namespace qm
