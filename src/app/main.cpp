// vandralis-editor: the savegame editor's window. It takes no options of its own.
#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "app_info.h"
#include "savefiles/settings_file.h"
#include "script/staged_file.h"
#include "window/frmmain.h"
#include "window/widget_dialogs.h"

namespace {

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
    qInstallMessageHandler(startupMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(nullptr);
    // The per-user settings folder is named after the program (~/.config/vandralis-editor);
    // the window's title stays its own.
    QApplication::setApplicationName(QStringLiteral("vandralis-editor"));
    QGuiApplication::setDesktopFileName(QStringLiteral(VANDRALIS_APP_ID));
    // Ended in the middle of a save, the editor takes its temporary files with it.
    vandralis::clean_up_saves_on_signals();

    vandralis::WidgetDialogs dialogs;
    vandralis::frmmain window(dialogs, vandralis::SettingsFiles::forThisProgram());
    // The first run asks for the game folder and ends before the window is shown.
    if (!window.Form_Load())
        return 0;
    dialogs.setParent(&window);
    window.show();
    return app.exec();
}
