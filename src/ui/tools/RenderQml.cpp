// SPDX-License-Identifier: GPL-3.0-or-later
// Renders one component of the QML module "Quillmarsh.Ui" (or any QML file) to
// a PNG, offscreen and with the software renderer, so anyone can look at a view
// without a display. Used through scripts/render-qml.
//
//   qm_render_qml [--theme dark|light] [--size WxH] [--import MODULE]... [--motion]
//                 (--type TYPE | --file FILE.qml) --out FILE.png
#include "platform/InMemoryUserDefaults.h"
#include "ui/Appearance.h"
#include "ui/UiModule.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// Holds a command line that passed the checks in `parse`: exactly one of `type` and `file` is set,
// and `out` is not empty.
struct Options {
    QString type;
    QString file;
    QString out;
    QString theme = QStringLiteral("dark");
    QStringList imports;
    // A default QSize is -1 x -1, which counts as empty; `main` takes an empty size as the request
    // to use the item's implicit size.
    QSize size;
    bool motion = false;
};

// Returns the exit code, so that `main` can report and leave in one statement.
int fail(const QString& message)
{
    std::fprintf(stderr, "render-qml: %s\n", qPrintable(message));
    return 1;
}

// An unknown option or --help never gets back here, because `process` prints its text and exits
// the program itself. Whenever the result is nullopt, `error` holds the message for `fail`.
std::optional<Options> parse(const QGuiApplication& app, QString& error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders a Quillmarsh QML component to a PNG."));
    parser.addHelpOption();
    const QCommandLineOption type(QStringLiteral("type"), QStringLiteral("Type to create, e.g. QuillmarshGallery."), QStringLiteral("name"));
    const QCommandLineOption file(QStringLiteral("file"), QStringLiteral("QML file to load instead of a type."), QStringLiteral("path"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("PNG file to write."), QStringLiteral("path"));
    const QCommandLineOption theme(QStringLiteral("theme"), QStringLiteral("dark, light or system."), QStringLiteral("theme"), QStringLiteral("dark"));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Window size WxH; default: the item's own size."), QStringLiteral("WxH"));
    const QCommandLineOption import(QStringLiteral("import"), QStringLiteral("Extra module to import with --type."), QStringLiteral("module"));
    const QCommandLineOption motion(QStringLiteral("motion"), QStringLiteral("Keep animations running (default: reduce motion, for still pictures)."));
    parser.addOptions({type, file, out, theme, size, import, motion});
    parser.process(app);

    Options options;
    options.type = parser.value(type);
    options.file = parser.value(file);
    options.out = parser.value(out);
    options.theme = parser.value(theme);
    options.imports = parser.values(import);
    options.motion = parser.isSet(motion);
    // Equal emptiness means both were given or neither was, so one comparison rejects both cases.
    if (options.type.isEmpty() == options.file.isEmpty()) {
        error = QStringLiteral("give exactly one of --type and --file");
        return std::nullopt;
    }
    if (options.out.isEmpty()) {
        error = QStringLiteral("--out is required");
        return std::nullopt;
    }
    if (parser.isSet(size)) {
        const QStringList parts = parser.value(size).split(QLatin1Char('x'));
        bool widthOk = false;
        bool heightOk = false;
        // Both flags stay false unless there are exactly two parts. "1200" has one part, and
        // "1200x" has an empty second part that fails to convert. "0x800" converts, but its zero
        // width makes the size empty, so it is refused as well.
        if (parts.size() == 2)
            options.size = QSize(parts[0].toInt(&widthOk), parts[1].toInt(&heightOk));
        if (!widthOk || !heightOk || options.size.isEmpty()) {
            error = QStringLiteral("--size must look like 1200x800");
            return std::nullopt;
        }
    }
    return options;
}

// The QML text to compile. For --type Foo with --import Bar it is four lines: the two fixed
// imports, "import Bar" and "Foo {}". With --file the bytes are returned as read and the extra
// imports have no effect. An unreadable file gives an empty array and sets `error`.
QByteArray sourceFor(const Options& options, QString& error)
{
    if (!options.file.isEmpty()) {
        QFile file(options.file);
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot read %1").arg(options.file);
            return {};
        }
        return file.readAll();
    }
    QByteArray source = "import QtQuick\nimport Quillmarsh.Ui\n";
    for (const QString& module : options.imports)
        source += "import " + module.toUtf8() + "\n";
    return source + options.type.toUtf8() + " {}\n";
}

// Runs the event loop until the window has drawn a frame, or gives up after the bound.
bool waitForFrame(QQuickWindow& window)
{
    bool swapped = false;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&swapped] { swapped = true; });
    QElapsedTimer elapsed;
    elapsed.start();
    // The bound is ten seconds. An update is requested in each round because a window with nothing
    // new to show would otherwise draw no frame; each round handles events for at most about 50 ms
    // before the condition is tested again.
    while (!swapped && elapsed.elapsed() < 10000) {
        window.requestUpdate();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return swapped;
}

} // namespace

int main(int argc, char** argv)
{
    // The platform plugin is chosen while QGuiApplication is constructed, so this has to come
    // first. A platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt wants the graphics API chosen before the first QQuickWindow is constructed.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);

    QString error;
    const auto options = parse(app, error);
    if (!options)
        return fail(error);

    // These settings exist only for this run. The declaration order matters: `defaults` outlives
    // `appearance`, which in turn outlives the engine whose views draw in it.
    qm::InMemoryUserDefaults defaults;
    defaults.setString(qm::Appearance::themeKey, options->theme);
    defaults.setBoolean(qm::Appearance::reduceMotionKey, !options->motion);
    qm::Appearance appearance(defaults);

    QQmlEngine engine;
    qm::UiModule::prepareEngine(engine, &appearance);
    const QByteArray source = sourceFor(*options, error);
    if (source.isEmpty())
        return fail(error);

    QQmlComponent component(&engine);
    // Inline source gets a made-up address, since no file is opened for it. A real file keeps its
    // absolute path, so its relative imports and neighbouring types resolve from its own folder.
    const QUrl url = options->file.isEmpty() ? QUrl(QStringLiteral("file:///render-qml/Inline.qml"))
                                             : QUrl::fromLocalFile(QFileInfo(options->file).absoluteFilePath());
    component.setData(source, url);
    std::unique_ptr<QObject> created(component.create());
    // `create` returns null when the source does not compile, and the cast passes null on. A
    // compile error and a root object that is not an item therefore both end in the check below,
    // where a non-empty `errorString` tells them apart.
    auto* item = qobject_cast<QQuickItem*>(created.get());
    if (item == nullptr)
        return fail(component.errorString().isEmpty() ? QStringLiteral("the component is not an item") : component.errorString());

    QQuickWindow window;
    window.setColor(QColor(QStringLiteral("#808080")));
    // This sets only the visual parent; `created` still owns the item.
    item->setParentItem(window.contentItem());
    QSize size = options->size;
    // Rounds up so that no fraction of a pixel is cut off, and keeps each side at 1 or more: an
    // implicit size of 320.4 x 0 becomes 321 x 1.
    if (size.isEmpty())
        size = QSize(qCeil(qMax(1.0, item->implicitWidth())), qCeil(qMax(1.0, item->implicitHeight())));
    item->setSize(size);
    window.resize(size);
    window.show();
    if (!waitForFrame(window))
        return fail(QStringLiteral("the window never drew a frame"));
    // Let bindings that depend on the first layout settle, then draw once more.
    QCoreApplication::processEvents();
    waitForFrame(window);

    const QImage image = window.grabWindow();
    // Naming the format makes the output a PNG whatever extension the path has.
    if (image.isNull() || !image.save(options->out, "PNG"))
        return fail(QStringLiteral("cannot write %1").arg(options->out));
    // The path goes to standard output only after the picture is written; failures go to standard
    // error.
    std::printf("%s\n", qPrintable(options->out));
    return 0;
}
