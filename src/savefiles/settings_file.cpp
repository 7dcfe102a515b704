#include "savefiles/settings_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "app_info.h"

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

namespace {

// The system's 8-bit code page (on Windows) may not hold every character of a folder name;
// storing a "?" in its place would name a folder that does not exist.
bool codePageHolds(const QString& text)
{
    return QString::fromLocal8Bit(text.toLocal8Bit()) == text;
}

QString codePageCannotHold()
{
    return QCoreApplication::translate(
        "SettingsFiles",
        "the folder name holds characters that the system's 8-bit code page cannot hold");
}

}  // namespace

bool writeSettingLine(const QString& file, const QString& text, QString* error)
{
    // QSaveFile: a failed write leaves the old setting in place instead of an empty file.
    const QByteArray local = text.toLocal8Bit();
    if (!codePageHolds(text)) {
        if (error)
            *error = codePageCannotHold();
        return false;
    }
    QSaveFile out(file);
    const QByteArray bytes = local + "\r\n";
    const bool ok =
        out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
    if (!ok && error)
        *error = out.errorString();
    return ok;
}

SettingsFiles::SettingsFiles(QString programDir, QString userDir, bool installed)
    : programDir_(std::move(programDir)), userDir_(std::move(userDir)), installed_(installed)
{}

SettingsFiles SettingsFiles::forThisProgram()
{
    const QString programDir = QCoreApplication::applicationDirPath();
#ifdef Q_OS_WIN
    // %APPDATA%: settings roam with the user, as Windows programs keep them.
    const auto location = QStandardPaths::AppDataLocation;
#else
    const auto location = QStandardPaths::AppConfigLocation;
#endif
    const bool installed = QFileInfo::exists(
        programDir + QStringLiteral("/../share/applications/" VANDRALIS_APP_ID ".desktop"));
    return SettingsFiles(programDir, QStandardPaths::writableLocation(location), installed);
}

QString SettingsFiles::fileToRead(const QString& name) const
{
    const QString beside = QDir(programDir_).filePath(name);
    return QFileInfo::exists(beside) ? beside : QDir(userDir_).filePath(name);
}

std::optional<QString> SettingsFiles::read(const QString& name) const
{
    return readSettingLine(fileToRead(name));
}

bool SettingsFiles::write(const QString& name, const QString& text, QString& writtenTo,
                          QString& error) const
{
    const QString beside = QDir(programDir_).filePath(name);
    const bool there = QFileInfo::exists(beside);
    // A name no file can hold is the fault, wherever the file would go.
    if (!codePageHolds(text)) {
        writtenTo = there || !installed_ ? beside : QDir(userDir_).filePath(name);
        error = codePageCannotHold();
        return false;
    }
    if (there || !installed_) {
        writtenTo = beside;
        if (writeSettingLine(beside, text, &error))
            return true;
        // The one a portable copy reads: its failure is the user's to hear of.
        if (there)
            return false;
    }
    // The program's folder is not the user's: keep the setting in the user's own folder.
    return writeUser(name, text, writtenTo, error);
}

std::optional<QString> SettingsFiles::readUser(const QString& name) const
{
    return readSettingLine(QDir(userDir_).filePath(name));
}

bool SettingsFiles::writeUser(const QString& name, const QString& text, QString& writtenTo,
                              QString& error) const
{
    writtenTo = QDir(userDir_).filePath(name);
    if (!QDir().mkpath(userDir_)) {
        error = QCoreApplication::translate("SettingsFiles", "its folder %1 cannot be created")
                    .arg(QDir::toNativeSeparators(userDir_));
        return false;
    }
    return writeSettingLine(writtenTo, text, &error);
}

}  // namespace vandralis
