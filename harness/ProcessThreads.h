#pragma once

namespace testing {

/// How many threads this process has now, from a snapshot of the system's
/// threads (CreateToolhelp32Snapshot). Throws std::runtime_error when no
/// snapshot can be taken.
int ProcessThreadCount();

}  // namespace testing
