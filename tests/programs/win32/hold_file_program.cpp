// Holds the file named by its argument open for writing, as another program editing it would
// (letting others read and write too), says "held" on standard output, and keeps it open
// until its standard input ends.
#include <cstdio>
#include <string>
#include <windows.h>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::string name(argv[1]);
    std::wstring wide(name.begin(), name.end()); // the tests' names are plain ASCII
    HANDLE file =
        CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 3;
    DWORD put = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "held\n", 5, &put, nullptr);
    char byte;
    DWORD got = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &got, nullptr) && got != 0) {
    }
    CloseHandle(file);
    return 0;
}
