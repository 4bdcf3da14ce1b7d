/*
 * Moves whole files between disk and memory through Win32 handles. A write reports trouble as an
 * error code, a whole read throws, and a read of the start gives nothing. Each call opens its own
 * handle and puts it in a FileHandle, which closes it on every way out, exceptions included. A
 * write closes its handle itself, because only then is its success known and a failed file free to
 * be deleted.
 */
#include "backups/FileBytes.h"

#include "text/HostError.h"
#include "text/ShownText.h"
#include "text/SystemErrorText.h"

namespace {

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) noexcept : _handle(handle) {}
    ~FileHandle() {
        if (_handle != INVALID_HANDLE_VALUE) CloseHandle(_handle);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE get() const noexcept { return _handle; }
    // Closes early so the caller learns whether closing failed. The handle is marked invalid
    // either way, so the destructor does not close it a second time.
    bool Close() noexcept {
        const bool closed = CloseHandle(_handle) != FALSE;
        _handle = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE _handle;
};

/// ERROR_SUCCESS, or why not every byte reached the file.
DWORD WriteAll(HANDLE file, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written,
                       nullptr)) {
            return GetLastError();
        }
        // A write that succeeds without taking a byte would repeat for ever, so it counts as a
        // fault.
        if (!written) return ERROR_WRITE_FAULT;
        done += written;
    }
    return FlushFileBuffers(file) ? ERROR_SUCCESS : GetLastError();
}

HANDLE OpenForReading(const std::wstring& path) {
    return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

DWORD WriteFileBytes(const std::wstring& path, DWORD disposition, const std::string& bytes) {
    // Share mode 0 keeps others from opening the file while it is incomplete. When CREATE_NEW
    // finds an existing file, the return below comes before the delete, so that file stays.
    FileHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) return GetLastError();
    DWORD error = WriteAll(file.get(), bytes);
    // The first error is the one reported. Closing has to come before DeleteFileW, as the open
    // handle does not share deletion.
    if (!file.Close() && error == ERROR_SUCCESS) error = GetLastError();
    if (error != ERROR_SUCCESS) DeleteFileW(path.c_str());
    return error;
}

std::optional<std::string> ReadFileStart(const std::wstring& path, std::size_t size) {
    FileHandle file(OpenForReading(path));
    if (file.get() == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string start(size, '\0');
    DWORD read = 0;
    if (!ReadFile(file.get(), start.data(), static_cast<DWORD>(start.size()), &read, nullptr))
        return std::nullopt;
    // A file shorter than `size` gives only the bytes it has.
    start.resize(read);
    return start;
}

std::string ReadWholeFile(const std::wstring& path, std::size_t limit) {
    // CreateFileW, as used here, fails on a folder with a mere access error, so folders are told
    // apart first.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        throw HostFailure(Phrase{Message::IsAFolder, {{"path", ShownText(path)}}});
    }
    FileHandle file(OpenForReading(path));
    if (file.get() == INVALID_HANDLE_VALUE) {
        throw HostFailure(Phrase{
            Message::CannotOpen, {{"path", ShownText(path)}}, {{"error", SystemError(GetLastError())}}});
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) {
        throw HostFailure(Phrase{
            Message::CannotRead, {{"path", ShownText(path)}}, {{"error", SystemError(GetLastError())}}});
    }
    // Checked before the buffer is allocated, so the limit also bounds the memory taken.
    if (static_cast<unsigned long long>(size.QuadPart) > limit) {
        throw HostFailure(Phrase{Message::FarTooLarge, {{"path", ShownText(path)}}});
    }
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD read = 0;
        if (!ReadFile(file.get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &read,
                      nullptr)) {
            throw HostFailure(Phrase{
                Message::CannotRead, {{"path", ShownText(path)}}, {{"error", SystemError(GetLastError())}}});
        }
        // The end came before the size reported; the resize below cuts the unfilled zeros.
        if (read == 0) break;
        done += read;
    }
    bytes.resize(done);
    return bytes;
}
