// Running the built cabin executable from a test: a command line, a working folder, extra
// environment and input; the exit status and everything it printed (stdout and stderr).
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace testing_support {

inline std::filesystem::path CabinExecutable() { return std::filesystem::path(CABIN_BINARY_DIR) / "cabin"; }

struct CabinResult {
    int exitCode = -1;
    std::string output;
    bool Says(const std::string& text) const { return output.find(text) != std::string::npos; }
};

struct CabinRun {
    std::string args;
    std::filesystem::path folder = CABIN_SOURCE_DIR;  // the working folder
    std::string environment;                           // "NAME=value ..." put before the command
    std::string input;                                 // given on stdin (nothing: /dev/null)
};

inline CabinResult RunCabin(const CabinRun& run) {
    std::string inputFile = "/dev/null";
    if (!run.input.empty()) {
        inputFile = (std::filesystem::temp_directory_path() / ("cabin-input-" + std::to_string(::getpid()))).string();
        std::ofstream(inputFile) << run.input;
    }
    const std::string command = "cd '" + run.folder.string() + "' && " + run.environment + " '" +
                                CabinExecutable().string() + "' " + run.args + " < '" + inputFile + "' 2>&1";
    CabinResult r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buffer{};
    while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) r.output.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (!run.input.empty()) std::filesystem::remove(inputFile);
    return r;
}

inline CabinResult RunCabin(const std::string& args) { return RunCabin(CabinRun{args}); }

}  // namespace testing_support
