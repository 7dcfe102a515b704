// The Recycle Bin, which Windows keeps on each fixed drive.
// windows.h first: the headers of the shell build on it.
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "safefile/native_file.h"
#include "safefile/trash.h"

namespace vandralis {
namespace fs = std::filesystem;
using Code = ScriptResult::Code;

ScriptResult find_trash(const fs::path& folder, TrashCan& can)
{
    std::error_code ec;
    const fs::path where = fs::absolute(folder.empty() ? fs::path(".") : folder, ec);
    std::vector<wchar_t> root(where.native().size() + 2);
    if (ec || !GetVolumePathNameW(where.c_str(), root.data(), static_cast<DWORD>(root.size())))
        return ScriptResult::failure(Code::ReadFailed, folder,
                                     "cannot be examined for its drive (" +
                                         native::Error::last_windows().text() + ").");
    // Only a fixed drive has a Recycle Bin: a file deleted from a share or a removable drive
    // is gone for good.
    switch (GetDriveTypeW(root.data())) {
    case DRIVE_FIXED:
    case DRIVE_RAMDISK: can = {}; return ScriptResult::success();
    case DRIVE_REMOTE:
        return ScriptResult::failure(Code::NoTrash, folder,
                                     "is on a network share, which has no Recycle Bin.");
    case DRIVE_REMOVABLE:
        return ScriptResult::failure(Code::NoTrash, folder,
                                     "is on a removable drive, which has no Recycle Bin.");
    default:
        return ScriptResult::failure(Code::NoTrash, folder, "is on a drive without a Recycle Bin.");
    }
}

ScriptResult move_to_trash(const fs::path& file, const TrashCan&, TrashedFile& trashed)
{
    std::error_code ec;
    const fs::path full = fs::absolute(file, ec);
    if (ec)
        return ScriptResult::failure(Code::WriteFailed, file,
                                     "cannot be resolved to its full path (" + ec.message() +
                                         "), so it cannot be moved to the Recycle Bin.");
    // The shell takes a list of names, each ended by a NUL, the list by a second one.
    std::wstring from = full.native();
    from.push_back(L'\0');
    from.push_back(L'\0');
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    const int code = SHFileOperationW(&operation);
    if (code != 0 || operation.fAnyOperationsAborted)
        return ScriptResult::failure(Code::WriteFailed, file,
                                     "cannot be moved to the Recycle Bin (the shell's error " +
                                         std::to_string(code) + ").");
    trashed = {full, {}, {}};
    return ScriptResult::success();
}

ScriptResult put_back_from_trash(const TrashedFile& trashed)
{
    return ScriptResult::failure(Code::WriteFailed, trashed.original,
                                 "cannot be taken back out of the Recycle Bin by this program.");
}

}  // namespace vandralis
