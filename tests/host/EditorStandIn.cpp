// Stands in for a running editor, copied as EmEditor.exe: it only waits
// until the test ends it.

#include <windows.h>

int main() {
    Sleep(120000);
    return 0;
}
