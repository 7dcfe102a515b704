#include "savefiles/settings_file.h"

#include <QFile>
#include <QSaveFile>

namespace vandralis {

std::optional<QString> readSettingLine(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError || bytes.isEmpty())
        return std::nullopt;

    qsizetype end = 0;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
        ++end;
    qsizetype start = 0;
    while (start < end && (bytes[start] == ' ' || bytes[start] == '\t'))
        ++start;
    return QString::fromLocal8Bit(bytes.mid(start, end - start));
}

bool writeSettingLine(const QString& file, const QString& text, QString* error)
{
    // QSaveFile: a failed write leaves the old setting in place instead of an empty file.
    const QByteArray local = text.toLocal8Bit();
    // The system's 8-bit code page (on Windows) may not hold every character of a folder name;
    // storing a "?" in its place would name a folder that does not exist.
    if (QString::fromLocal8Bit(local) != text) {
        if (error)
            *error = QStringLiteral("the folder name holds characters that the system's 8-bit "
                                    "code page cannot hold");
        return false;
    }
    QSaveFile out(file);
    const QByteArray bytes = local + "\r\n";
    const bool ok = out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() &&
                    out.commit();
    if (!ok && error)
        *error = out.errorString();
    return ok;
}

}  // namespace vandralis
