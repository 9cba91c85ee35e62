#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
namespace hemu::platform {

// What reading a file found.
enum class ReadOutcome {
    Read,      // bytes holds the whole file
    TooLarge,  // bytes holds the first maxBytes; the file has more
    Missing,   // nothing stands at the path
    // Something stands there that is no regular file (a folder, a FIFO, a
    // device), or a regular file that cannot be read; reason says why.
    Unreadable,
};

struct FileRead {
    ReadOutcome outcome = ReadOutcome::Missing;
    std::string bytes;
    std::string reason;  // the system's words, for Unreadable

    // Something stands at the path, whether or not it could be read.
    bool Exists() const { return outcome != ReadOutcome::Missing; }
};

// The result of replacing a file: ok, or the system's words for why not.
struct FileWrite {
    bool ok = false;
    std::string reason;

    explicit operator bool() const { return ok; }
    static FileWrite Done() { return {true, {}}; }
    static FileWrite Failed(std::string why) { return {false, std::move(why)}; }
};

// Paths are UTF-8. Backends convert to the OS form.
class Files {
public:
    virtual ~Files() = default;
    // The folder that holds the settings file, as the backend decides it
    // (Windows: the executable's folder, or the user's application-data
    // folder when the executable's cannot be written; Linux: see the settings
    // location rule). May or may not end in a separator.
    virtual std::string SettingsFolder() = 0;
    virtual char PathSeparator() const = 0;  // '\\' on Windows, '/' elsewhere
    // A regular file stands at the path (a symbolic link counts as its target).
    virtual bool FileExists(const std::string& path) = 0;
    // The file up to maxBytes. Opening never waits: a FIFO or a device at
    // the path is Unreadable at once, and so is anything that is not a
    // regular file.
    virtual FileRead ReadFile(const std::string& path, std::size_t maxBytes) = 0;
    // Replaces the file in one step (temporary file beside it, flushed,
    // renamed over it), creating missing parent folders. A symbolic link is
    // followed, so the link stays and its target gets the new content. A
    // file with more than one hard link, or anything that is not a regular
    // file, is refused: a rename would split the links or destroy what
    // stands there. On failure the old file is untouched.
    // A file that is read-only (no write permission for its owner, the
    // read-only attribute) is refused too, whoever runs the program: the
    // user made it so.
    virtual FileWrite ReplaceFile(const std::string& path, std::string_view content) = 0;
    // Whether ReplaceFile would be refused or fail at `path` for what can be
    // seen now (a read-only or immutable file, several hard links, a folder
    // that cannot be written, a full disk), without changing anything there.
    // Done when nothing stands in the way that the backend can see.
    virtual FileWrite CheckReplaceable(const std::string& /*path*/) { return FileWrite::Done(); }
    // Removes temporary files of ReplaceFile's own naming beside `path` (or
    // beside its link target) that are older than this process: what a save
    // killed half-way left behind.
    virtual void RemoveStaleTemporaries(const std::string& /*path*/) {}
    // Why SettingsFolder passed over the place it would have used first (a
    // portable copy's folder that other users may change), in the system's
    // words; "" when it did not. Known once SettingsFolder has been asked.
    virtual std::string SettingsFolderNotice() { return {}; }
    // A settings file that stands where the settings folder would have been
    // but cannot be written there (Windows: a Hemu.ini beside a program in a
    // read-only folder): the settings start from it until the settings
    // folder holds a file of its own. "" when there is none. Known once
    // SettingsFolder has been asked.
    virtual std::string SettingsToStartFrom() { return {}; }
};
}  // namespace hemu::platform
