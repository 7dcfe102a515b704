// vandralis-editor: the savegame editor's window. Its only options are --help and --version;
// Qt's own (-platform, -style, ...) reach Qt.
#include <QApplication>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#ifdef Q_OS_WIN
#include <QMessageBox>
#endif

#include "app_info.h"
#include "safefile/temporary_file.h"
#include "savefiles/settings_file.h"
#include "window/frmmain.h"
#include "window/widget_dialogs.h"

namespace {

// Where an installed copy keeps Path.dat and Language.dat.
#ifdef Q_OS_WIN
#define VANDRALIS_USER_SETTINGS "%APPDATA%\\vandralis-editor"
#else
#define VANDRALIS_USER_SETTINGS "~/.config/vandralis-editor/"
#endif

constexpr const char* kHelp =
    "Usage: vandralis-editor [--help | --version]\n"
    "\n"
    "Edits the savegames of the game Vandralis: pick one of the 21 savegames by\n"
    "its thumbnail, change the time of day, the objective, the character's and\n"
    "the first island's values, and press Save. With \"Create backup\" ticked,\n"
    "the savegame as it was is kept in its .bak file.\n"
    "\n"
    "The first start asks for the game folder (the one that holds Run/save) and\n"
    "remembers it in Path.dat, beside the program or in\n" VANDRALIS_USER_SETTINGS ".\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "See vandralis-editor(1). vandralis-save(1) edits savegames from the command\n"
    "line.\n";

constexpr const char* kVersion = "vandralis-editor " VANDRALIS_VERSION "\n";

// The text that --help or --version asks for (the first of them given), if one does.
std::optional<std::string_view> requestedText(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h")
            return kHelp;
        if (arg == "--version")
            return kVersion;
    }
    return std::nullopt;
}

// An argument the editor does not take that is known before a display is: one of two dashes
// but --help and --version (Qt's own options take one dash, -style, -platform).
std::optional<std::string_view> unknownOption(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--") && arg != "--help" && arg != "--version")
            return arg;
    }
    return std::nullopt;
}

// Says that `arg` is not the editor's, as a malformed command line: exit status 2.
int refuseArgument(std::string_view arg)
{
    std::fprintf(stderr, "vandralis-editor: unknown option \"%.*s\"; see vandralis-editor --help\n",
                 static_cast<int>(arg.size()), arg.data());
    return 2;
}

#ifndef Q_OS_WIN
// Prints the text and gives the exit status: 1 when standard output cannot take it.
int printText(std::string_view text)
{
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    if (std::fflush(stdout) == 0 && written)
        return 0;
    const int error = errno;
    std::fprintf(stderr, "vandralis-editor: standard output cannot be written: %s\n",
                 error ? std::strerror(error) : "write error");
    return 1;
}
#endif

// Qt's own messages while it looks for a display; the last one says why none opened.
QString g_lastStartupMessage;

// Without a display Qt ends the program with an abort and a page of advice; one line says it.
void startupMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtFatalMsg) {
        g_lastStartupMessage = message;
        return;
    }
    QString why = g_lastStartupMessage;
    if (why.isEmpty() || why.startsWith(QLatin1String("Could not load the Qt platform plugin")))
        why =
            qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                ? QStringLiteral("no display (neither DISPLAY nor WAYLAND_DISPLAY is set)")
                : QStringLiteral("no display could be opened");
    std::fprintf(stderr, "vandralis-editor: cannot open its window: %s\n", qPrintable(why));
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

int main(int argc, char* argv[])
{
    // Answered before the application object exists, since that object needs a display:
    // --help and --version work over ssh, in a script or in a package check. The Windows
    // editor has no console to print to, so there they come in a message box.
    if (const auto text = requestedText(argc, argv)) {
#ifdef Q_OS_WIN
        QApplication app(argc, argv);
        QMessageBox::information(nullptr, QStringLiteral("vandralis-editor"),
                                 QString::fromUtf8(text->data(), qsizetype(text->size())));
        return 0;
#else
        return printText(*text);
#endif
    }
    if (const auto unknown = unknownOption(argc, argv))
        return refuseArgument(*unknown);
    qInstallMessageHandler(startupMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(nullptr);
    // Qt has taken its own options out of the arguments: anything left is not the editor's.
    if (argc > 1)
        return refuseArgument(argv[1]);
    // The per-user settings folder is named after the program (~/.config/vandralis-editor);
    // the window's title stays its own.
    QApplication::setApplicationName(QStringLiteral("vandralis-editor"));
    QGuiApplication::setDesktopFileName(QStringLiteral(VANDRALIS_APP_ID));
    // Ended in the middle of a save, the editor takes its temporary files with it.
    vandralis::remove_temporary_files_on_signals();

    vandralis::WidgetDialogs dialogs;
    vandralis::frmmain window(dialogs, vandralis::SettingsFiles::forThisProgram());
    // The first run asks for the game folder and ends before the window is shown.
    if (!window.Form_Load())
        return 0;
    dialogs.setParent(&window);
    window.show();
    return app.exec();
}
