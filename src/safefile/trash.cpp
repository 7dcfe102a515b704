// What both halves of the trash share: the .trashinfo's words.
#include "safefile/trash.h"

#include <ctime>

namespace vandralis {

std::string percent_encoded(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                           byte == '_' || byte == '~' || byte == '/';
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += kDigits[byte >> 4];
            out += kDigits[byte & 15];
        }
    }
    return out;
}

std::string trash_info_text(const std::filesystem::path& path, std::int64_t time)
{
    const auto t = static_cast<std::time_t>(time);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    char date[32];
    const std::size_t n = std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    // The bytes of the name as the file system holds them, whatever they encode.
    const std::string name = path.generic_string();
    return "[Trash Info]\nPath=" + percent_encoded(name) +
           "\nDeletionDate=" + std::string(date, n) + "\n";
}

}  // namespace vandralis
