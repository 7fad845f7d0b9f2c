// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AssistantCitationPresentation.h"
#include "base/Clock.h"

#include <QObject>
#include <QThreadPool>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <stop_token>

namespace qm {

// What the open inspector of a citation shows: the source's name, page and
// time, a notice unless the source is available, the saved excerpt, and the
// Copy and Open source actions. "Copied" returns to "Copy excerpt" 1.5 s after
// the first copy of an opening, timed on the injected clock. Main thread.
class AssistantCitationInspectorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the citation strip")
    Q_PROPERTY(bool shown READ shown NOTIFY presentationChanged)
    Q_PROPERTY(QString sourceName READ sourceName NOTIFY presentationChanged)
    Q_PROPERTY(QString pageText READ pageText NOTIFY presentationChanged)
    Q_PROPERTY(QString timeText READ timeText NOTIFY presentationChanged)
    Q_PROPERTY(QString excerpt READ excerpt NOTIFY presentationChanged)
    Q_PROPERTY(QString noticeSymbol READ noticeSymbol NOTIFY presentationChanged)
    Q_PROPERTY(QString noticeTitle READ noticeTitle NOTIFY presentationChanged)
    Q_PROPERTY(QString noticeDetail READ noticeDetail NOTIFY presentationChanged)
    Q_PROPERTY(bool canOpen READ canOpen NOTIFY presentationChanged)
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)
public:
    static constexpr auto copiedDuration = std::chrono::milliseconds(1500);

    explicit AssistantCitationInspectorModel(Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~AssistantCitationInspectorModel() override;

    // A new opening (copied starts false) or, with the same citation id, the
    // same opening redrawn from new inputs.
    void show(const std::optional<AssistantCitationPresentation>& presentation);
    void setOpenAction(std::function<void(const AssistantRAGCitation&)> action);

    bool shown() const { return m_presentation.has_value(); }
    QString sourceName() const;
    QString pageText() const;
    QString timeText() const;
    QString excerpt() const;
    QString noticeSymbol() const;
    QString noticeTitle() const;
    QString noticeDetail() const;
    bool canOpen() const;
    bool copied() const { return m_copied; }

    // Puts the trimmed excerpt alone on the clipboard; nothing when it is empty.
    Q_INVOKABLE void copyExcerpt();
    // Hands the citation to the host's action; nothing else.
    Q_INVOKABLE void openSource();

signals:
    void presentationChanged();
    void copiedChanged();

private:
    void setCopied(bool copied);

    Clock& m_clock;
    std::optional<AssistantCitationPresentation> m_presentation;
    std::function<void(const AssistantRAGCitation&)> m_openAction;
    bool m_copied = false;
    quint64 m_opening = 0;
    std::stop_source m_stop;
    QThreadPool m_resets;
};

} // namespace qm
