/*
 * Reads whole files and replaces them in one step. A replacement goes through a TemporaryFile in a
 * fixed order: construct, write, renameTo. When one of the last two throws, the destructor closes
 * a descriptor that is still open and deletes the file that was not renamed. Failed system calls
 * end in throwErrno, which takes its error code from errno.
 */
#include "canvas_dev/file_io.hpp"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace quorvel::canvas_dev {
namespace {

[[noreturn]] void throwErrno(const std::string& what) { throw std::system_error(errno, std::generic_category(), what); }

// Owns the descriptor and, until released, the temporary file itself.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::filesystem::path& folder) : path_((folder / ".write-XXXXXX").string()) {
        // mkstemp overwrites the six X characters in place, so path_ names the real file from here
        // on.
        fd_ = ::mkstemp(path_.data());
        if (fd_ < 0) throwErrno("create temporary file in " + folder.string());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!kept_) ::unlink(path_.c_str());
    }

    void write(std::string_view contents) {
        while (!contents.empty()) {
            // A call may take only part of the text: if 4 of 10 bytes are written, the next turn
            // sends the other 6.
            const ssize_t written = ::write(fd_, contents.data(), contents.size());
            if (written < 0 && errno == EINTR) continue;
            if (written < 0) throwErrno("write " + path_);
            contents.remove_prefix(static_cast<std::size_t>(written));
        }
        if (::fsync(fd_) != 0) throwErrno("flush " + path_);
    }

    void renameTo(const std::filesystem::path& target) {
        // Setting fd_ to -1 on both outcomes keeps the destructor from closing the same number
        // twice.
        if (::close(fd_) != 0) {
            fd_ = -1;
            throwErrno("close " + path_);
        }
        fd_ = -1;
        if (::rename(path_.c_str(), target.c_str()) != 0) throwErrno("rename to " + target.string());
        kept_ = true;
    }

private:
    std::string path_;
    int fd_ = -1;
    bool kept_ = false;
};

}  // namespace

std::optional<std::string> readFileIfExists(const std::filesystem::path& path) {
    if (!std::filesystem::is_regular_file(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) throwErrno("open " + path.string());
    // One read of the known size: workspaces run to tens of megabytes, and a
    // growing stream buffer would copy them many times over.
    std::string text(std::filesystem::file_size(path), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) throwErrno("read " + path.string());
    // A file that shrank since it was measured ends the read early without setting bad(); this
    // cuts off the unread zero bytes.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

void writeFileAtomically(const std::filesystem::path& path, std::string_view contents) {
    TemporaryFile temporary(path.parent_path());
    temporary.write(contents);
    temporary.renameTo(path);
}

}  // namespace quorvel::canvas_dev
