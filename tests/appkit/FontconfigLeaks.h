// fontconfig keeps its configuration and cache for the life of the process: freeing them is not
// safe while anything (Qt among them) may still hold fonts from it. The leak checker is told so;
// include this once in each test program that looks fonts up. It replaces the HEIC fixtures' own
// list (tests/fixtures/HevcEncoder.cpp), so it names their encoder's leak as well.
#pragma once

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libx265.so\n";
}
