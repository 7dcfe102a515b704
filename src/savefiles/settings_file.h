#pragma once

#include <QString>

#include <optional>

namespace vandralis {

// The settings files "Path.dat" and "Language.dat" beside the program: one line of text in the
// platform's local 8-bit encoding, ended by CR LF.

// The first line without its line end and without leading spaces and tabs. A line ends at
// CR LF, at a lone CR, at a lone LF (editors on Linux write those) or at the end of the file;
// a blank first line gives the empty text. nullopt when the file is missing, cannot be read or
// has length 0.
std::optional<QString> readSettingLine(const QString& file);

// Creates or replaces `file` with `text` followed by CR LF. On failure the old file is left as
// it was and `error` receives the reason.
bool writeSettingLine(const QString& file, const QString& text, QString* error = nullptr);

}  // namespace vandralis
