#include "ScratchCurrentUser.h"

#include <stdexcept>

namespace bench {

ScratchCurrentUser::ScratchCurrentUser()
    : _path("Software\\LumvaneBench\\" + std::to_string(GetCurrentProcessId())) {
    const LSTATUS created = RegCreateKeyExA(HKEY_CURRENT_USER, _path.c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                                            KEY_ALL_ACCESS, nullptr, &_scratch, nullptr);
    if (created != ERROR_SUCCESS) {
        throw std::runtime_error("creating the scratch key failed with error " + std::to_string(created));
    }
    try {
        Redirect();
    } catch (...) {
        RegCloseKey(_scratch);
        RegDeleteKeyA(HKEY_CURRENT_USER, _path.c_str());
        throw;
    }
}

ScratchCurrentUser::~ScratchCurrentUser() {
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegDeleteTreeA(_scratch, nullptr);
    RegCloseKey(_scratch);
    RegDeleteKeyA(HKEY_CURRENT_USER, _path.c_str());
}

void ScratchCurrentUser::Redirect() const {
    const LSTATUS overridden = RegOverridePredefKey(HKEY_CURRENT_USER, _scratch);
    if (overridden != ERROR_SUCCESS) {
        throw std::runtime_error("RegOverridePredefKey failed with error " + std::to_string(overridden));
    }
}

}  // namespace bench
