#include "module/ModuleWidth.h"

#include "text/HostError.h"
#include "text/ShownText.h"

#include <cstdio>

namespace {

#ifdef _WIN64
constexpr WORD kOwnMachine = IMAGE_FILE_MACHINE_AMD64;
#else
constexpr WORD kOwnMachine = IMAGE_FILE_MACHINE_I386;
#endif

/// The machine's number as its header gives it: "0x01C4".
std::string MachineNumber(WORD machine) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", machine);
    return text;
}

bool ReadAt(HANDLE file, LONG offset, void* into, DWORD size) {
    DWORD read = 0;
    return SetFilePointer(file, offset, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
           ReadFile(file, into, size, &read, nullptr) && read == size;
}

}  // namespace

std::optional<WORD> ReadMachineType(const std::wstring& path) {
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    IMAGE_DOS_HEADER dos = {};
    DWORD signature = 0;
    IMAGE_FILE_HEADER header = {};
    const bool read =
        ReadAt(file, 0, &dos, sizeof dos) && dos.e_magic == IMAGE_DOS_SIGNATURE && dos.e_lfanew > 0 &&
        ReadAt(file, dos.e_lfanew, &signature, sizeof signature) && signature == IMAGE_NT_SIGNATURE &&
        ReadAt(file, dos.e_lfanew + static_cast<LONG>(sizeof signature), &header, sizeof header);
    CloseHandle(file);
    if (!read) return std::nullopt;
    return header.Machine;
}

void RefuseOtherWidth(const std::wstring& path) {
    const std::optional<WORD> machine = ReadMachineType(path);
    if (!machine || *machine == kOwnMachine) return;
    // Of the two widths, the other one is the one this program is not.
    if (*machine == IMAGE_FILE_MACHINE_AMD64)
        throw HostFailure(Phrase{Message::OtherWidth64, {{"path", ShownText(path)}}});
    if (*machine == IMAGE_FILE_MACHINE_I386)
        throw HostFailure(Phrase{Message::OtherWidth32, {{"path", ShownText(path)}}});
    throw HostFailure(Phrase{Message::OtherMachine,
                             {{"path", ShownText(path)},
                              {"machine", MachineNumber(*machine)},
                              {"width", kOwnMachine == IMAGE_FILE_MACHINE_AMD64 ? "64" : "32"}}});
}
