#pragma once

#include <filesystem>
#include <string>

namespace vandralis {

// The user's own data folder: $XDG_DATA_HOME where it is an absolute path, else
// ~/.local/share (the home from HOME, or from the user database); %LOCALAPPDATA% on Windows.
// Empty, with the reason in `why`, where the environment names none.
std::filesystem::path user_data_folder(std::string& why);

}  // namespace vandralis
