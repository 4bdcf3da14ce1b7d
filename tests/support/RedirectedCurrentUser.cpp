#include "RedirectedCurrentUser.h"

#include <atomic>
#include <stdexcept>

namespace testing {

RedirectedCurrentUser::RedirectedCurrentUser() {
    static std::atomic<int> serial{0};
    _path =
        "Software\\LumvaneTests\\" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
    HKEY scratch = nullptr;
    const LSTATUS created = RegCreateKeyExA(HKEY_CURRENT_USER, _path.c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                                            KEY_ALL_ACCESS, nullptr, &scratch, nullptr);
    if (created != ERROR_SUCCESS) {
        throw std::runtime_error("creating the scratch key: expected 0, got " + std::to_string(created));
    }
    _scratch = zvk::ZRegistry(scratch);
    try {
        Redirect();
    } catch (...) {
        _scratch.Close();
        RegDeleteKeyA(HKEY_CURRENT_USER, _path.c_str());
        throw;
    }
}

RedirectedCurrentUser::~RedirectedCurrentUser() {
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegDeleteTreeA(_scratch.Handle(), nullptr);
    _scratch.Close();
    RegDeleteKeyA(HKEY_CURRENT_USER, _path.c_str());
}

void RedirectedCurrentUser::Redirect() const {
    const LSTATUS overridden = RegOverridePredefKey(HKEY_CURRENT_USER, _scratch.Handle());
    if (overridden != ERROR_SUCCESS) {
        throw std::runtime_error("RegOverridePredefKey: expected 0, got " + std::to_string(overridden));
    }
}

}  // namespace testing
