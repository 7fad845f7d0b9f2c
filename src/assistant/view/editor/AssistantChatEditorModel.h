// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qm {

class AssistantStore;

// The chat editor sheet's state: the three texts being edited (a chat's name,
// project and conversation instructions), kept within their limits while the
// user types, and Save and Cancel. The sheet writes nothing itself: Save hands
// the texts to the chat store and the sheet closes only once the store has
// saved them, so a failed write (a read-only data folder) leaves the sheet
// open with the store's error and everything the user typed.
class AssistantChatEditorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The chat store (an `AssistantStore`); typed loosely so that any QML
    // host can hand it over without the store being a QML type.
    Q_PROPERTY(QObject* store READ store WRITE setStore NOTIFY storeChanged)
    // The chat to edit, as its id, or "new" to create one.
    Q_PROPERTY(QString conversationID READ conversationID WRITE setConversationID NOTIFY targetChanged)
    // The project filter of the history sheet: a new chat, or a chat without
    // a project, starts with it.
    Q_PROPERTY(QString initialProject READ initialProject WRITE setInitialProject NOTIFY targetChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString project READ project WRITE setProject NOTIFY projectChanged)
    Q_PROPERTY(QString instructions READ instructions WRITE setInstructions NOTIFY instructionsChanged)
    Q_PROPERTY(bool isNew READ isNew NOTIFY targetChanged)
    Q_PROPERTY(QString heading READ heading NOTIFY textsChanged)
    Q_PROPERTY(QString counterText READ counterText NOTIFY textsChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)

public:
    // The store's limits, in user-perceived characters.
    static constexpr qsizetype titleLimit = 120;
    static constexpr qsizetype projectLimit = 80;
    static constexpr qsizetype instructionsLimit = 4000;

    explicit AssistantChatEditorModel(QObject* parent = nullptr);

    QObject* store() const;
    void setStore(QObject* store);
    QString conversationID() const;
    void setConversationID(const QString& id);
    QString initialProject() const { return m_initialProject; }
    void setInitialProject(const QString& project);

    QString title() const { return m_title; }
    void setTitle(const QString& text);
    QString project() const { return m_project; }
    void setProject(const QString& text);
    QString instructions() const { return m_instructions; }
    void setInstructions(const QString& text);

    bool isNew() const { return !m_conversationID.has_value(); }
    QString heading() const;
    QString counterText() const;
    bool canSave() const;
    bool isSaving() const { return m_saving; }
    QString errorText() const { return m_errorText; }

    // Creates the chat or saves the edit; `closeRequested` follows a
    // successful save only.
    Q_INVOKABLE void save();
    // Leaves without writing anything.
    Q_INVOKABLE void cancel();

signals:
    void storeChanged();
    void targetChanged();
    void titleChanged();
    void projectChanged();
    void instructionsChanged();
    void textsChanged();
    void stateChanged();
    void closeRequested();

private:
    AssistantStore* chatStore() const;
    void fillFromTarget();
    void saveNewChat(AssistantStore& store);
    void saveEdit(AssistantStore& store);
    void finishSave(bool saved);
    static QString limited(const QString& text, qsizetype limit);

    QPointer<AssistantStore> m_store;
    QMetaObject::Connection m_storeConnection;
    std::optional<QUuid> m_conversationID;
    QString m_initialProject;
    QString m_title;
    QString m_project;
    QString m_instructions;
    // Once the user has typed, a late change of the target no longer
    // replaces the texts.
    bool m_edited = false;
    bool m_saving = false;
    QString m_errorText;
};

} // namespace qm
