// fontconfig keeps its configuration and cache for the life of the process: freeing them is not
// safe while anything (Qt among them) may still hold fonts from it. The leak checker is told so;
// include this once in each test program that looks fonts up. Weak: a program that also links the
// fixtures takes their list, which holds this line too.
#pragma once

extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
