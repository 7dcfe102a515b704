#include "controls/classic_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace vandralis {

QString classicFontFamily()
{
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const char* name : {"MS Sans Serif", "Microsoft Sans Serif", "Arial",
                                 "Liberation Sans", "Nimbus Sans", "Helvetica", "DejaVu Sans"}) {
            QString wanted = QString::fromLatin1(name);
            // A family installed by more than one foundry is listed as "Name [foundry]". A
            // bitmap font (Windows' and Wine's "MS Sans Serif") is passed over: Qt 6.4 on
            // Windows takes the height of its cell for the height of its letters and draws it
            // one size too large, and no smaller point size reaches the size it was designed in.
            for (const QString& listed : installed)
                if ((listed == wanted || listed.startsWith(wanted + QLatin1String(" ["))) &&
                    QFontDatabase::isSmoothlyScalable(listed))
                    return wanted;
        }
        return QString();
    }();
    return family;
}

}  // namespace vandralis
