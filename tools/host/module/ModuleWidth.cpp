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

/// "a 32-bit module", "a 64-bit module", or the machine's number for any other.
std::string ModuleKind(WORD machine) {
    if (machine == IMAGE_FILE_MACHINE_I386) return "a 32-bit module";
    if (machine == IMAGE_FILE_MACHINE_AMD64) return "a 64-bit module";
    char text[48];
    std::snprintf(text, sizeof text, "a module for machine 0x%04X", machine);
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
    std::string message = "the plug-in module " + ShownText(path) + " is " + ModuleKind(*machine) +
                          ", and this lumvane-host is " +
                          (kOwnMachine == IMAGE_FILE_MACHINE_AMD64 ? "64" : "32") +
                          "-bit: a program loads only modules of its own width";
    if (*machine == IMAGE_FILE_MACHINE_AMD64) {
        message += "; use the 64-bit lumvane-host.exe (the release's x64 folder) for it";
    } else if (*machine == IMAGE_FILE_MACHINE_I386) {
        message += "; use the 32-bit lumvane-host.exe (the release's x86 folder) for it";
    }
    throw HostFailure(message);
}
