#include "RedirectedCurrentUser.h"

#include <atomic>
#include <stdexcept>

namespace testing {

RedirectedCurrentUser::RedirectedCurrentUser() {
    static std::atomic<int> serial{0};
    _path = "Software\\LumvaneTests\\" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(++serial);
    const LSTATUS created = RegCreateKeyExA(HKEY_CURRENT_USER, _path.c_str(), 0, nullptr,
                                            REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &_scratch, nullptr);
    if (created != ERROR_SUCCESS) {
        throw std::runtime_error("creating the scratch key: expected 0, got " + std::to_string(created));
    }
    try {
        Redirect();
    } catch (...) {
        RegCloseKey(_scratch);
        RegDeleteKeyA(HKEY_CURRENT_USER, _path.c_str());
        throw;
    }
}

RedirectedCurrentUser::~RedirectedCurrentUser() {
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegDeleteTreeA(_scratch, nullptr);
    RegCloseKey(_scratch);
    RegDeleteKeyA(HKEY_CURRENT_USER, _path.c_str());
}

void RedirectedCurrentUser::Redirect() const {
    const LSTATUS overridden = RegOverridePredefKey(HKEY_CURRENT_USER, _scratch);
    if (overridden != ERROR_SUCCESS) {
        throw std::runtime_error("RegOverridePredefKey: expected 0, got " + std::to_string(overridden));
    }
}

}  // namespace testing
