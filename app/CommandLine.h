// The program's command line as the user typed it.
#pragma once

#include <string>

// The first argument after the program's name; empty when there is none.
// Linux decodes argv in the locale's codeset (call setlocale first); Windows
// reads the wide command line, as argv there is already cut to the ANSI code page.
std::u16string FirstArgument(int argc, char** argv);
