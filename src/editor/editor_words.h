#pragma once

// What the editor's commands share in how they speak and wait: paths as the platform writes
// them, the core's reasons inside a sentence, and how long a lock is waited for.

#include <QDir>
#include <QString>

#include <chrono>

#include "safefile/script_edit.h"
#include "script/result.h"

namespace vandralis {

inline QString nativePath(const QString& path) { return QDir::toNativeSeparators(path); }

inline QString nativePath(const std::filesystem::path& path)
{
    return nativePath(QString::fromStdString(path_text(path)));
}

// The editor waits for another program's lock on a savegame only briefly: the window does not
// answer while it waits, and the message says to try again.
inline ScriptEdit::Timing editorTiming()
{
    ScriptEdit::Timing timing;
    timing.lockPatience = std::chrono::seconds(3);
    return timing;
}

// The reason without its closing full stop: the messages go on after it.
inline QString reasonOf(const ScriptResult& result)
{
    QString reason = QString::fromStdString(result.reason);
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return reason;
}

}  // namespace vandralis
