#pragma once

#include <filesystem>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "safefile/native_file.h"
#include "script/result.h"

namespace vandralis {

// Makes SIGINT, SIGTERM, SIGHUP and SIGQUIT (a console's Ctrl+C or close on Windows) remove
// the temporary files of a save under way before the program ends as the signal would end it,
// and turns SIGXFSZ (a file larger than the limit the system sets) into a failed write.
// Nothing else happens in the handler: it cannot know whether a rename has been done, so it
// never renames, and it removes a temporary name only while it still holds the file written
// there: what a swap moved out under that name is left for the next run to compare.
void remove_temporary_files_on_signals();

// New content for a file, complete and flushed to disk under a fresh name beside it, not yet
// in place. Removed when this goes, unless it was renamed into place; a signal that ends the
// program removes it too.
class TemporaryFile {
public:
    TemporaryFile() = default;
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Creates the file beside `target`, writes `bytes`, gives it the attributes `like` (owner,
    // group, permissions, extended attributes) or keeps it private when there are none,
    // flushes it to disk and closes it. A failure names `named`, the file as the user knows it.
    ScriptResult write(const std::filesystem::path& target, std::string_view bytes,
                       const native::Attributes* like, const std::filesystem::path& named)
    {
        return write(target, {bytes}, like, named);
    }
    // The same with the content given in pieces, written one after the other.
    ScriptResult write(const std::filesystem::path& target,
                       std::initializer_list<std::string_view> pieces,
                       const native::Attributes* like, const std::filesystem::path& named);

    const std::filesystem::path& path() const { return path_; }
    // The written file: its identity, size and time, which it keeps when renamed.
    const native::Status& status() const { return status_; }

    // Renames it over `target`; from then on it is no longer this object's to remove.
    native::Error rename_over(const std::filesystem::path& target);
    // Renames it to `target` where no such file exists yet (`existed` says whether one did).
    native::Error rename_new(const std::filesystem::path& target, bool& existed);
    // Swaps it with `target` in one step: its name then holds what `target` held, which stays
    // this object's to remove (but a signal no longer removes it). `supported` false: nothing
    // happened, the system cannot.
    native::Error exchange_with(const std::filesystem::path& target, bool& supported);
    // Removes it now. False when it cannot be removed; its name is then added to `leftovers`.
    bool remove(std::vector<std::filesystem::path>& leftovers);
    // Leaves it where it is for good: it holds something that must not be lost.
    void keep() { forget(); }

private:
    void forget();

    std::filesystem::path path_;
    native::Status status_;
    int slot_ = -1;  // its slot in the signal handler's list, or -1
};

// Writes `bytes` to `file`, which must not exist yet, as a savegame is written: a temporary
// file beside it, flushed to disk, renamed into place without replacing anything, the folder
// flushed. Where `file` exists meanwhile nothing is written and `existed` is set.
ScriptResult write_new_file(const std::filesystem::path& file,
                            std::initializer_list<std::string_view> pieces, bool& existed);

// A fresh name for a temporary file beside `file`: short and of fixed length, so that it fits
// wherever the file's own name fits, and marked with a tag of `file`'s name, so that what an
// interrupted save leaves can be told apart by the savegame it belongs to:
// ".vandralis-<tag>-<random>.tmp".
std::filesystem::path temporary_name(const std::filesystem::path& file);
// Whether `candidate` is a name temporary_name gives for `file`.
bool is_temporary_of(const std::filesystem::path& candidate, const std::filesystem::path& file);

// The words for files a failure left behind: empty, or " The temporary file X could not be
// removed." for the message's end.
std::string leftovers_text(const std::vector<std::filesystem::path>& leftovers);

}  // namespace vandralis
