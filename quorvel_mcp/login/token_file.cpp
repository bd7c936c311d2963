#include "quorvel_mcp/login/token_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>

namespace quorvel::mcp {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const std::string& what, const fs::path& path, int error) {
    throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

// The temporary file that receives the token. It is removed when it goes
// out of scope without having been renamed into place.
class PendingTokenFile {
public:
    // Exclusive creation with mode 600 in one call: no moment exists at which
    // the file is readable by others, and a file already there is never
    // reused or truncated.
    explicit PendingTokenFile(fs::path path) : path_(std::move(path)) {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd_ < 0) fail("cannot create the temporary token file", path_, errno);
    }
    PendingTokenFile(const PendingTokenFile&) = delete;
    PendingTokenFile& operator=(const PendingTokenFile&) = delete;
    ~PendingTokenFile() {
        closeFile();
        if (!renamed_) ::unlink(path_.c_str());
    }

    // The umask may have taken bits away from the creation mode; the mode
    // is set on the open descriptor so that it is exactly 600.
    void restrictToOwner() {
        if (::fchmod(fd_, 0600) != 0) throw std::runtime_error("Could not restrict token file permissions.");
    }

    void write(std::string_view text) {
        while (!text.empty()) {
            const ssize_t written = ::write(fd_, text.data(), text.size());
            if (written < 0 && errno == EINTR) continue;
            if (written < 0) fail("cannot write the temporary token file", path_, errno);
            text.remove_prefix(static_cast<std::size_t>(written));
        }
        if (::fsync(fd_) != 0) fail("cannot flush the temporary token file", path_, errno);
        if (closeFile() != 0) fail("cannot close the temporary token file", path_, errno);
    }

    void renameTo(const fs::path& target) {
        if (::rename(path_.c_str(), target.c_str()) != 0) fail("cannot replace the token file", target, errno);
        renamed_ = true;
    }

private:
    int closeFile() {
        if (fd_ < 0) return 0;
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

    fs::path path_;
    int fd_ = -1;
    bool renamed_ = false;
};

// Missing folders are made for the owner alone: under a permissive umask
// others could otherwise replace or remove the token file in them.
void createPrivateFolders(const fs::path& folder) {
    std::error_code ignored;
    if (fs::is_directory(folder, ignored) || folder == folder.parent_path()) return;
    createPrivateFolders(folder.parent_path());
    if (::mkdir(folder.c_str(), 0700) == 0) return;
    const int error = errno;
    if (error != EEXIST || !fs::is_directory(folder, ignored)) fail("cannot create the token file's folder", folder, error);
}

}  // namespace

fs::path saveTokenFile(const fs::path& tokenFile, std::string_view token) {
    const fs::path target = fs::absolute(tokenFile);
    createPrivateFolders(target.parent_path());
    PendingTokenFile pending(target.string() + ".tmp-" + std::to_string(::getpid()));
    pending.restrictToOwner();
    pending.write(std::string(token) + "\n");
    pending.renameTo(target);
    return target;
}

}  // namespace quorvel::mcp
