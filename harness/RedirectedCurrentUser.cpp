#include "RedirectedCurrentUser.h"

#include <atomic>
#include <stdexcept>

namespace testing {

RedirectedCurrentUser::RedirectedCurrentUser() {
    static std::atomic<int> serial{0};
    _path =
        "Software\\LumvaneTests\\" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
    const LSTATUS created = zvk::ZRegistry::CreateSubKey(
        HKEY_CURRENT_USER, WidePath().c_str(), KEY_ALL_ACCESS, _scratch, nullptr, REG_OPTION_VOLATILE);
    if (created != ERROR_SUCCESS) {
        throw std::runtime_error("creating the scratch key: expected 0, got " + std::to_string(created));
    }
    try {
        Redirect();
    } catch (...) {
        _scratch.Close();
        zvk::ZRegistry::DeleteSubKey(HKEY_CURRENT_USER, WidePath().c_str());
        throw;
    }
}

RedirectedCurrentUser::~RedirectedCurrentUser() {
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    zvk::ZRegistry::DeleteTree(_scratch.Handle(), nullptr);
    _scratch.Close();
    zvk::ZRegistry::DeleteSubKey(HKEY_CURRENT_USER, WidePath().c_str());
}

std::wstring RedirectedCurrentUser::WidePath() const {
    // The path is ASCII: digits and backslashes below a fixed name.
    return {_path.begin(), _path.end()};
}

void RedirectedCurrentUser::Redirect() const {
    const LSTATUS overridden = RegOverridePredefKey(HKEY_CURRENT_USER, _scratch.Handle());
    if (overridden != ERROR_SUCCESS) {
        throw std::runtime_error("RegOverridePredefKey: expected 0, got " + std::to_string(overridden));
    }
}

}  // namespace testing
