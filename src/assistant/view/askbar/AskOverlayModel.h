// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AssistantCitationStripModel.h"

#include "core/PlacementLog.h"
#include "core/QuillmarshLog.h"

#include <QObject>
#include <QRectF>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace qm {

class AskBarViewModel;
class SettingsWatch;

// The Ask overlay's composed texts and actions around the Ask flow: the
// context line, the Listen pill, the notices, the download line, the footer's
// Listen hint and the answer area's read-aloud and copy. Created by the
// overlay itself over its `viewModel`; it reads the surroundings and settings
// the view model was given. Main thread only.
class AskOverlayModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qm::AskBarViewModel* viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    Q_PROPERTY(QString contextLine READ contextLine NOTIFY textsChanged)
    Q_PROPERTY(bool isListening READ isListening NOTIFY textsChanged)
    Q_PROPERTY(QString listenPillText READ listenPillText NOTIFY textsChanged)
    Q_PROPERTY(QString listenPillTooltip READ listenPillTooltip NOTIFY textsChanged)
    Q_PROPERTY(bool showsListenError READ showsListenError NOTIFY textsChanged)
    Q_PROPERTY(QString listenErrorText READ listenErrorText NOTIFY textsChanged)
    Q_PROPERTY(bool hasDownload READ hasDownload NOTIFY textsChanged)
    Q_PROPERTY(QString downloadStatusText READ downloadStatusText NOTIFY textsChanged)
    Q_PROPERTY(bool pausedMedia READ pausedMedia NOTIFY textsChanged)
    Q_PROPERTY(bool isSpeaking READ isSpeaking NOTIFY textsChanged)
    Q_PROPERTY(bool developerMode READ developerMode NOTIFY textsChanged)
    Q_PROPERTY(QString engineLine READ engineLine NOTIFY textsChanged)
    Q_PROPERTY(QString listenHint READ listenHint NOTIFY textsChanged)
    Q_PROPERTY(QString shownError READ shownError NOTIFY textsChanged)
    Q_PROPERTY(QStringList suggestions READ suggestions NOTIFY textsChanged)
    // The answer area has nothing to show: nothing asked, or all cleared.
    Q_PROPERTY(bool isIdle READ isIdle NOTIFY textsChanged)
    // The answer's citation chips: its checked citations, the tracked sources
    // counted as library items, and no Open (the panel opens nothing).
    Q_PROPERTY(qm::AssistantCitationStripModel* citationStrip READ citationStrip CONSTANT)

public:
    static constexpr int titleCharacters = 60;

    explicit AskOverlayModel(QObject* parent = nullptr);
    ~AskOverlayModel() override;

    AskBarViewModel* viewModel() const { return m_viewModel; }
    void setViewModel(AskBarViewModel* viewModel);

    QString contextLine() const;
    QString sourceSkipNote() const;
    bool isListening() const;
    QString listenPillText() const;
    QString listenPillTooltip() const;
    bool showsListenError() const;
    QString listenErrorText() const;
    bool hasDownload() const;
    QString downloadStatusText() const;
    bool pausedMedia() const;
    bool isSpeaking() const;
    bool developerMode() const;
    QString engineLine() const;
    QString listenHint() const;
    QString shownError() const;
    QStringList suggestions() const;
    bool isIdle() const;

    AssistantCitationStripModel* citationStrip() { return m_citationStrip; }

    Q_INVOKABLE void askSuggestion(const QString& text);
    // Where a part of the card sits in the panel, for scripts that drive it.
    Q_INVOKABLE void notePlacement(const QString& part, const QRectF& rectInWindow)
    {
        m_placements.note(part, rectInWindow);
    }
    Q_INVOKABLE void toggleReadAloud();
    Q_INVOKABLE void copyAnswer();
    Q_INVOKABLE void toggleListening();
    Q_INVOKABLE void dismissListenError();
    Q_INVOKABLE void dismissEngineCheck();

signals:
    void viewModelChanged();
    void textsChanged();

private:
    bool showModelNames() const;
    void refreshCitationStrip();

    QPointer<AskBarViewModel> m_viewModel;
    std::unique_ptr<SettingsWatch> m_settings;
    QList<QMetaObject::Connection> m_connections;
    AssistantCitationStripModel* m_citationStrip;
    PlacementLog m_placements{QuillmarshLog::listen, QStringLiteral("Ask")};
};

} // namespace qm
