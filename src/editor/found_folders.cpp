/*
 * Runs the game search against this process's environment. It turns each found game folder, with
 * its source, and each of the result's places into Qt strings for the folder chooser.
 */
#include "editor/found_folders.h"

#include <QDir>
#include <QFile>

#include "gamefind/game_search.h"

namespace vandralis {

namespace {

// On Windows the path goes through its wide form and gets backslashes; elsewhere its bytes are
// decoded as Qt decodes file names.
QString fromFsPath(const std::filesystem::path& path)
{
#ifdef _WIN32
    return QDir::toNativeSeparators(QString::fromStdWString(path.wstring()));
#else
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
#endif
}

}  // namespace

FoundFolders findGameFolders()
{
    const gamefind::SearchResult result =
        gamefind::find_games(gamefind::Environment::from_process());
    FoundFolders found;
    for (const gamefind::GameFolder& game : result.games)
        found.games.push_back({fromFsPath(game.path), QString::fromStdString(game.source)});
    for (const std::filesystem::path& place : result.places)
        found.places << fromFsPath(place);
    return found;
}

}  // namespace vandralis
