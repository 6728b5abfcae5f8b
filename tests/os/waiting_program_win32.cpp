// Stands in for a store program in the Windows process and end-to-end tests:
// it runs until the test ends it.
#include <windows.h>

int main() { Sleep(INFINITE); }
