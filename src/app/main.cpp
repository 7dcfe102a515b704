// vandralis-editor: the savegame editor's window. Path.dat and Language.dat live beside the
// program file.
#include <QApplication>

#include "window/frmmain.h"
#include "window/widget_dialogs.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vandralis - Savegame editor"));

    vandralis::WidgetDialogs dialogs;
    vandralis::frmmain window(dialogs, QCoreApplication::applicationDirPath());
    // The first run asks for the game folder and ends before the window is shown.
    if (!window.Form_Load())
        return 0;
    dialogs.setParent(&window);
    window.show();
    return app.exec();
}
