// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/view/FeedbackTexts.h"

#include "core/Localization.h"

namespace qm::FeedbackTexts {

namespace {

// Keeps the feedback sheet's wording in three languages and picks one variant at the moment of
// each call. Fixed texts sit in a table keyed by role: all() hands the whole table to the view as
// a map, while text() finds a single entry for C++ callers that build notices and statuses. Labels
// for kinds, areas and events are chosen by switches on their enums instead. Both ways end in
// chosen(), and no result is cached, so a caller that reads again after a language change gets the
// new language without any reset here.
struct Variant {
    // The key used by both the view and C++ callers, so renaming one means changing the string in
    // both places. It is read as Latin-1, which plain ASCII names satisfy. It must be unique in
    // the table: with two equal roles, text() would return the first entry while all() would keep
    // the last.
    const char* role;
    // This and the next two are zero-terminated UTF-16 literals, which carry Cyrillic, accents and
    // dashes whatever the source's narrow encoding is. Their order must match the arguments of
    // chosen(): swapping two columns still compiles, since the types are the same, and would show
    // the wrong language.
    const char16_t* english;
    const char16_t* russian;
    const char16_t* spanish;
};

// The one place where a language is picked, shared by the table and the label switches. It takes
// raw literals so that callers can write u"..." directly, and each call converts the three of them
// before localizedVariant() selects. Each pointer must be non-null and zero-terminated, because
// fromUtf16() is given no length and reads up to the terminator. A new language would need another
// parameter here, another column in Variant and another literal in each label.
QString chosen(const char16_t* english, const char16_t* russian, const char16_t* spanish)
{
    return localizedVariant(QString::fromUtf16(english), QString::fromUtf16(russian), QString::fromUtf16(spanish));
}

// The platform noun of the original texts is "this computer" here.
constexpr Variant variants[] = {
    {"headerTitle", u"Help and feedback", u"Помощь и обратная связь", u"Ayuda y comentarios"},
    {"headerSubtitle", u"Tell us what happened or what you need.", u"Расскажите, что произошло или чего вам не хватает.", u"Cuéntanos qué ocurrió o qué necesitas."},
    {"tabContact", u"Contact us", u"Написать", u"Escribir"},
    {"tabReports", u"Reports and permissions", u"Отчёты и разрешения", u"Informes y permisos"},
    {"close", u"Close", u"Закрыть", u"Cerrar"},
    {"sendMessage", u"Send message", u"Отправить обращение", u"Enviar mensaje"},
    {"retrySending", u"Retry sending", u"Повторить отправку", u"Reintentar envío"},
    {"storageNotice", u"We could not save the queue. Check free disk space or contact us by email. Sending is paused.", u"Не удалось сохранить очередь. Проверьте свободное место или напишите нам на почту. Отправка приостановлена.", u"No se pudo guardar la cola. Comprueba el espacio libre o escríbenos por correo. Los envíos están pausados."},
    {"typePicker", u"Type", u"Тип", u"Tipo"},
    {"areaPicker", u"Area", u"Раздел", u"Área"},
    {"prompt", u"What were you trying to do, and what happened?", u"Что вы хотели сделать и что получилось?", u"¿Qué intentabas hacer y qué ocurrió?"},
    {"editorLabel", u"Your message", u"Ваше сообщение", u"Tu mensaje"},
    {"hint", u"Do not include passwords or private document contents.", u"Не добавляйте пароли и личное содержимое документов.", u"No incluyas contraseñas ni contenido privado de documentos."},
    {"emailPlaceholder", u"Reply email — optional", u"Почта для ответа — необязательно", u"Correo para responder — opcional"},
    {"emailError", u"Check your email address.", u"Проверьте адрес почты.", u"Revisa tu dirección de correo."},
    {"diagnosticsToggle", u"Include recent technical errors", u"Приложить последние технические ошибки", u"Incluir errores técnicos recientes"},
    {"diagnosticsNote", u"App version, operating system and computer type are included. Additional errors are short codes only, if you have enabled their collection.", u"Версия приложения, операционная система и тип компьютера добавляются к обращению. Дополнительные ошибки — только короткие коды, если вы разрешили их сбор.", u"Se incluyen la versión de la app, el sistema operativo y el tipo de ordenador. Los errores adicionales son solo códigos breves, si permitiste su recopilación."},
    {"previewDisclosure", u"Review data before sending", u"Посмотреть данные перед отправкой", u"Revisar datos antes de enviar"},
    {"privacyNotice", u"By pressing Send, you share the listed data with the Quillmarsh / Korventhal team to handle your request. Your message passes through the Quillmarsh server and is stored in a private Google Sheet for up to 180 days. Email is used only to reply; you are not subscribed to marketing.", u"Нажимая «Отправить», вы передаёте указанные данные команде Quillmarsh / Корвенталь для обработки обращения. Обращение передаётся через сервер Quillmarsh и хранится в закрытой таблице Google Sheets до 180 дней. Почта нужна только для ответа; подписки на рассылку нет.", u"Al pulsar Enviar, compartes estos datos con el equipo de Quillmarsh / Korventhal para atender tu solicitud. Tu mensaje pasa por el servidor de Quillmarsh y se conserva en una hoja privada de Google Sheets hasta 180 días. El correo solo se usa para responder; no te suscribes a publicidad."},
    {"sendFailure", u"We could not save the message. The queue is full or storage is unavailable. Your text is still here; copy it to keep it.", u"Не удалось сохранить обращение. Очередь заполнена или нет доступа к диску. Текст остался здесь — скопируйте его, чтобы не потерять.", u"No se pudo guardar el mensaje. La cola está llena o el almacenamiento no está disponible. El texto sigue aquí; cópialo para no perderlo."},
    {"noSupportAddress", u"No support address is configured in this build.", u"В этой сборке не указан адрес поддержки.", u"Esta versión no tiene configurada una dirección de soporte."},
    {"noPrivacyPage", u"No privacy policy page is configured in this build.", u"В этой сборке не указана страница политики конфиденциальности.", u"Esta versión no tiene configurada la página de la política de privacidad."},
    {"errorsTitle", u"Send technical errors automatically", u"Автоматически отправлять технические ошибки", u"Enviar errores técnicos automáticamente"},
    {"errorsDescription", u"App and system versions, computer type, operation and error code. After a crash: its category. No documents, recordings, prompts, answers or logs.", u"Версия приложения и системы, тип компьютера, этап и код ошибки. После вылета — категория сбоя. Без документов, записей, запросов, ответов и журналов.", u"Versiones de la app y del sistema, tipo de ordenador, operación y código de error. Tras un cierre: su categoría. Sin documentos, grabaciones, preguntas, respuestas ni registros."},
    {"usageTitle", u"Share app usage statistics", u"Делиться статистикой работы приложения", u"Compartir estadísticas de uso"},
    {"usageDescription", u"App launches, model readiness and successful tasks help us understand which features are useful. Task contents are never sent.", u"Запуски, готовность моделей и успешно выполненные задачи помогают понять, какие функции полезны. Содержимое задач не отправляется.", u"Los inicios, la disponibilidad de modelos y las tareas completadas nos ayudan a conocer las funciones útiles. El contenido de las tareas nunca se envía."},
    {"privacyNote", u"Both permissions are optional and off by default. Reports go to the Quillmarsh / Korventhal team with a random installation ID. Reports pass through the Quillmarsh server and are stored in a private Google Sheet for 30 days. Turning a permission off deletes its pending automatic reports; reports already received remain until retention expires.", u"Оба разрешения добровольные и изначально выключены. Получатель — команда Quillmarsh / Корвенталь. Используется случайный идентификатор установки. Данные передаются через сервер Quillmarsh и хранятся в закрытой таблице Google Sheets 30 дней. Выключение удаляет ожидающие автоматические отчёты; уже принятые сервером отчёты остаются до конца срока хранения.", u"Ambos permisos son opcionales y están desactivados inicialmente. El equipo de Quillmarsh / Korventhal recibe los informes con un identificador aleatorio de instalación. Los informes pasan por el servidor de Quillmarsh y se conservan en una hoja privada de Google Sheets durante 30 días. Al desactivar un permiso se eliminan sus informes automáticos pendientes; los ya recibidos se conservan hasta su vencimiento."},
    {"privacyLink", u"Privacy policy", u"Политика конфиденциальности", u"Política de privacidad"},
    {"receivedPrefix", u"Message received: ", u"Обращение принято: ", u"Mensaje recibido: "},
    {"queuedNotice", u"Your message is saved on this computer and is awaiting server confirmation. If offline, it will retry automatically while the app is open.", u"Обращение сохранено на этом компьютере и ожидает подтверждения сервера. При отсутствии интернета отправка повторится автоматически, пока приложение открыто.", u"Tu mensaje está guardado en este ordenador y espera confirmación del servidor. Si no hay conexión, se reintentará mientras la app esté abierta."},
    {"notSentNotice", u"Your message is saved on this computer; this build cannot send it. It stays here until you delete it.", u"Обращение сохранено на этом компьютере; из этой сборки его отправить нельзя. Оно останется здесь, пока вы его не удалите.", u"Tu mensaje está guardado en este ordenador; esta versión no puede enviarlo. Se queda aquí hasta que lo elimines."},
    {"queueHeading", u"Pending reports", u"Ожидают отправки", u"Informes pendientes"},
    {"queueCaptionNoServer", u"The queue stays on this computer for up to 30 days; nothing in it is sent.", u"Очередь хранится на этом компьютере до 30 дней; из неё ничего не отправляется.", u"La cola se conserva en este ordenador hasta 30 días; no se envía nada de ella."},
    {"privacyNoticeNoServer", u"This build has no support server set up: pressing Send keeps your message on this computer, and nothing leaves it.", u"В этой сборке не настроен сервер поддержки: после нажатия «Отправить» обращение остаётся на этом компьютере и никуда не передаётся.", u"Esta versión no tiene un servidor de soporte configurado: al pulsar Enviar, tu mensaje se queda en este ordenador y no sale de él."},
    {"privacyNoteNoServer", u"Both permissions are optional and off by default. This build has no support server set up, so no report leaves this computer.", u"Оба разрешения добровольные и изначально выключены. В этой сборке не настроен сервер поддержки, поэтому отчёты не покидают этот компьютер.", u"Ambos permisos son opcionales y están desactivados inicialmente. Esta versión no tiene un servidor de soporte configurado, así que ningún informe sale de este ordenador."},
    {"queueCaption", u"The queue stays on this computer for up to 30 days. Automatic retries run while the app is open.", u"Очередь хранится на этом компьютере до 30 дней. Автоматическая отправка работает, пока приложение открыто.", u"La cola se conserva en este ordenador hasta 30 días. Los reintentos funcionan mientras la app esté abierta."},
    {"queueEmpty", u"No pending reports.", u"Ожидающих отчётов нет.", u"No hay informes pendientes."},
    {"deleteAll", u"Delete pending reports", u"Удалить всю очередь", u"Eliminar informes pendientes"},
    {"confirmTitle", u"Delete all pending reports?", u"Удалить все ожидающие отчёты?", u"¿Eliminar todos los informes pendientes?"},
    {"confirmMessage", u"Unsent support messages will also be deleted. Messages already received remain with support.", u"Неотправленные обращения тоже будут удалены. Уже принятые обращения останутся в поддержке.", u"También se eliminarán los mensajes de soporte sin enviar. Los recibidos permanecerán en soporte."},
    {"confirmAction", u"Delete", u"Удалить", u"Eliminar"},
    {"cancel", u"Cancel", u"Отмена", u"Cancelar"},
    {"historyHeading", u"Received by server", u"Принято сервером", u"Recibidos por el servidor"},
    {"historyEmpty", u"No confirmations yet.", u"Подтверждений пока нет.", u"Aún no hay confirmaciones."},
    {"clearHistory", u"Clear history on this computer", u"Очистить историю на этом компьютере", u"Borrar el historial de este ordenador"},
    {"receiptTicket", u"Message received", u"Обращение принято", u"Mensaje recibido"},
    {"receiptReport", u"Report received", u"Технический отчёт принят", u"Informe recibido"},
    {"viewData", u"View data", u"Посмотреть данные", u"Ver datos"},
    {"deleteFromQueue", u"Delete from queue", u"Удалить из очереди", u"Eliminar de la cola"},
    {"statusSending", u"Sending…", u"Отправляется…", u"Enviando…"},
    {"statusStopped", u"Not sent. Review the data and retry, or contact us by email.", u"Не отправлено. Проверьте данные и повторите отправку или напишите на почту.", u"No enviado. Revisa los datos y reintenta, o escríbenos por correo."},
    {"statusBusy", u"The server is temporarily unavailable. We will retry automatically.", u"Сервер временно недоступен. Повторим автоматически.", u"El servidor no está disponible temporalmente. Se reintentará automáticamente."},
    {"statusNoReceipt", u"The server did not confirm receipt. We will retry without creating duplicates.", u"Сервер не подтвердил приём. Повторим безопасно, без дубликатов.", u"El servidor no confirmó la recepción. Se reintentará sin duplicados."},
    {"statusWaiting", u"Queued for sending", u"В очереди на отправку", u"En cola para enviar"},
    {"statusNoServer", u"Not sent; kept on this computer.", u"Не отправлено, хранится на этом компьютере.", u"No enviado; se guarda en este ordenador."},
    {"statusOffline", u"No connection. We will retry automatically.", u"Нет соединения. Повторим автоматически.", u"Sin conexión. Se reintentará automáticamente."},
    {"reportDataTitle", u"Report data", u"Данные отчёта", u"Datos del informe"},
    {"emptyBatchTitle", u"Report", u"Отчёт", u"Informe"},
};

} // namespace

// Builds a new map on each call, with each value already in the current language; the view
// therefore has to read it again after a language change, which the sheet signals with
// textsChanged. The entries ending in NoServer are in the map beside the ordinary ones. Choosing
// between them is left to FeedbackSheetModel::texts(), which overwrites "queueCaption", for
// instance, with the wording of "queueCaptionNoServer".
QVariantMap all()
{
    QVariantMap texts;
    for (const Variant& v : variants)
        texts.insert(QString::fromLatin1(v.role), chosen(v.english, v.russian, v.spanish));
    return texts;
}

// Walks the table from the top and stops at the first match, converting just that entry. It knows
// nothing of the server: text("queueCaption") gives the wording that promises retries, so a caller
// that has to tell the two cases apart asks for the right role itself, as statusOf() does with
// "statusNoServer". Some entries are fragments to be joined: "receivedPrefix" ends in a space
// because the receipt number is appended directly after it.
QString text(const QString& role)
{
    for (const Variant& v : variants) {
        // Compares without making a temporary QString for each row, and with case: "tabcontact"
        // does not find "tabContact".
        if (role == QLatin1StringView(v.role))
            return chosen(v.english, v.russian, v.spanish);
    }
    // A role that is not in the table comes back as its own name, so a misspelt key shows up on
    // screen as, say, "statusWaitng" rather than as an empty line. The map from all() differs:
    // there a missing key has no value at all.
    return role;
}

// The same label serves the type picker and the title of a queued ticket, where it comes first: a
// problem with models reads "Problem · Models and quality" in English. It therefore has to make
// sense both alone and in front of a separator.
QString kindLabel(FeedbackKind kind)
{
    // There is no default branch, so a compiler that warns about unhandled enumerators can point
    // here when a kind is added.
    switch (kind) {
    case FeedbackKind::problem: return chosen(u"Problem", u"Проблема", u"Problema");
    case FeedbackKind::idea: return chosen(u"Suggestion", u"Предложение", u"Sugerencia");
    case FeedbackKind::question: return chosen(u"Question", u"Вопрос", u"Pregunta");
    }
    // Reached by a value that no case names; the empty label then leaves a queue title starting
    // with the separator.
    return {};
}

// Used for the area picker and as the second half of queue titles, for tickets and event batches
// alike. A new area needs a case here as well as its place in allFeedbackContexts(); without the
// case the picker would offer a blank line, because the index still exists while its label is
// empty.
QString contextLabel(FeedbackContext context)
{
    switch (context) {
    case FeedbackContext::general: return chosen(u"App", u"Приложение", u"Aplicación");
    case FeedbackContext::onboarding: return chosen(u"Getting started", u"Первый запуск", u"Primeros pasos");
    case FeedbackContext::models: return chosen(u"Models and quality", u"Модели и качество", u"Modelos y calidad");
    case FeedbackContext::assistant: return chosen(u"Assistant", u"Ассистент", u"Asistente");
    case FeedbackContext::research: return chosen(u"Research", u"Исследования", u"Investigación");
    case FeedbackContext::transcription: return chosen(u"Transcription", u"Расшифровка", u"Transcripción");
    case FeedbackContext::translation: return chosen(u"Translation", u"Перевод", u"Traducción");
    case FeedbackContext::dictation: return chosen(u"Dictation", u"Диктовка", u"Dictado");
    case FeedbackContext::subtitles: return chosen(u"Subtitles", u"Субтитры", u"Subtítulos");
    case FeedbackContext::speech: return chosen(u"Speech", u"Озвучивание", u"Voz");
    case FeedbackContext::update: return chosen(u"Update", u"Обновление", u"Actualización");
    // Labelled although the picker leaves it out, because a queue title is made from whatever area
    // its item carries.
    case FeedbackContext::website: return chosen(u"Website", u"Сайт", u"Sitio web");
    }
    return {};
}

// Names a batch in the queue by its first event, followed by the area: a finished translation
// reads "Task completed · Translation". These are short nouns for the user, separate from whatever
// name goes into the report, so rewording one here changes the list and not the data. An empty
// batch does not get this far; titleOf() uses "emptyBatchTitle" for it.
QString eventTitle(FeedbackEventName name)
{
    switch (name) {
    case FeedbackEventName::crashRecovered: return chosen(u"App crash", u"Сбой приложения", u"Cierre inesperado");
    case FeedbackEventName::appStarted: return chosen(u"App launch", u"Запуск приложения", u"Inicio de la app");
    case FeedbackEventName::modelReady: return chosen(u"Model ready", u"Модель готова", u"Modelo listo");
    case FeedbackEventName::taskSucceeded: return chosen(u"Task completed", u"Задача выполнена", u"Tarea completada");
    // One general word for a failed operation: the title tells the area but not the error code,
    // which the user can look for in the data view.
    case FeedbackEventName::operationFailed: return chosen(u"Error", u"Ошибка", u"Error");
    }
    // As with the other labels, a value without a case gives an empty string rather than a wrong
    // title.
    return {};
}

} // namespace qm::FeedbackTexts
