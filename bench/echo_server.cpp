// The floor of the protocol benchmark: a server that answers each request
// line at once without parsing it. It copies the text of the "id" member
// into a fixed empty result and writes that with one write(2), reading with
// one read(2) at a time, so what it costs is the pipes and the process
// switches that any stdio server pays.
#include <string.h>
#include <unistd.h>

#include <cstddef>

constexpr size_t kBufferSize = 1 << 16;

static int writeAll(const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(STDOUT_FILENO, data, size);
        if (n <= 0) return -1;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

// The answer to one request line: its id text (up to the next ',' or '}')
// in {"jsonrpc":"2.0","id":...,"result":{}}; notifications get none.
static int answer(const char* line, size_t size) {
    static const char kId[] = "\"id\":";
    static char out[kBufferSize + 64];
    const char* id = static_cast<const char*>(memmem(line, size, kId, sizeof kId - 1));
    if (!id) return 0;
    id += sizeof kId - 1;
    size_t idSize = 0;
    while (id + idSize < line + size && id[idSize] != ',' && id[idSize] != '}') ++idSize;
    static const char kHead[] = "{\"jsonrpc\":\"2.0\",\"id\":";
    static const char kTail[] = ",\"result\":{}}\n";
    size_t at = 0;
    memcpy(out + at, kHead, sizeof kHead - 1), at += sizeof kHead - 1;
    memcpy(out + at, id, idSize), at += idSize;
    memcpy(out + at, kTail, sizeof kTail - 1), at += sizeof kTail - 1;
    return writeAll(out, at);
}

int main() {
    static char buffer[kBufferSize];
    size_t held = 0;
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, buffer + held, sizeof buffer - held);
        if (n <= 0) return 0;
        held += static_cast<size_t>(n);
        size_t start = 0;
        for (char* end; (end = static_cast<char*>(memchr(buffer + start, '\n', held - start))) != nullptr;) {
            if (answer(buffer + start, static_cast<size_t>(end - buffer) - start) != 0) return 1;
            start = static_cast<size_t>(end - buffer) + 1;
        }
        memmove(buffer, buffer + start, held - start);
        held -= start;
        if (held == sizeof buffer) return 1;  // a line longer than the buffer
    }
}
