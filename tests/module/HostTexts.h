#pragma once

// The test program's own string table (HostStrings.rc) uses the same ids with
// other texts, so an answer from the wrong module shows.
inline constexpr char kHostQuestion[] = "host question 3";
inline constexpr char kHostName[] = "host name 4";
inline constexpr char kHostVersion[] = "host version 5";
