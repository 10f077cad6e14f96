// Starts the program named by its second argument as a Windows parent would, and ends with the
// program's exit status (its standard output and error are this program's, but for the one
// the first argument takes away):
//
//   parent_program closed-pipe PROGRAM   standard input a pipe whose writing end is closed
//                                        before anything was sent
//   parent_program no-input PROGRAM      no standard input at all
//   parent_program no-output PROGRAM     no standard output at all
#include <string>
#include <string_view>
#include <windows.h>

int main(int argc, char** argv) {
    if (argc != 3) return 100;
    std::string_view how = argv[1];
    std::string path(argv[2]);
    std::wstring command = L"\"" + std::wstring(path.begin(), path.end()) + L"\""; // ASCII paths
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE reader = nullptr, writer = nullptr;
    if (how == "closed-pipe" && !CreatePipe(&reader, &writer, &inherit, 0)) return 101;
    if (writer != nullptr) SetHandleInformation(writer, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = how == "closed-pipe" ? reader
                      : how == "no-input"  ? nullptr
                                           : GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = how == "no-output" ? nullptr : GetStdHandle(STD_OUTPUT_HANDLE);
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &start, &child))
        return 102;
    if (reader != nullptr) CloseHandle(reader);
    if (writer != nullptr) CloseHandle(writer);
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD status = 103;
    GetExitCodeProcess(child.hProcess, &status);
    return static_cast<int>(status);
}
