// Starts the program named by its argument as a Windows parent would, with its standard input
// a pipe whose writing end is closed before anything was sent, and ends with the program's
// exit status (its standard output and error are this program's).
#include <string>
#include <windows.h>

int main(int argc, char** argv) {
    if (argc != 2) return 100;
    std::string path(argv[1]);
    std::wstring command = L"\"" + std::wstring(path.begin(), path.end()) + L"\""; // ASCII paths
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE reader = nullptr, writer = nullptr;
    if (!CreatePipe(&reader, &writer, &inherit, 0)) return 101;
    SetHandleInformation(writer, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = reader;
    start.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &start, &child))
        return 102;
    CloseHandle(reader);
    CloseHandle(writer);
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD status = 103;
    GetExitCodeProcess(child.hProcess, &status);
    return static_cast<int>(status);
}
