#pragma once

/// The whole of lumvane-host after its start: reads this process's command
/// line, runs the command and gives the exit code. Kept out of main so that a
/// test program can run it with the system calls it asks patched.
int HostMain();
