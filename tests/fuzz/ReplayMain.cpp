// Replays a fuzz target's corpus without libFuzzer, so that the seeds and every input that once
// found a fault run as tests in the normal and sanitizer builds: replay FILE_OR_DIR...
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The target file supplies LLVMFuzzerTestOneInput; the initializer is weak, so a target without
// one still links and its address is then null.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path arg = argv[i];
        // A directory contributes only its regular files, one level deep; any other argument is
        // taken as a file and fails below if unreadable.
        if (std::filesystem::is_directory(arg)) {
            for (const auto& entry : std::filesystem::directory_iterator(arg))
                if (entry.is_regular_file()) files.push_back(entry.path());
        } else {
            files.push_back(arg);
        }
    }
    // Sorting fixes the run order whatever order the directory listing gives.
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "replay: no inputs\n");
        return 1;
    }
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "replay: cannot read %s\n", file.c_str());
            return 1;
        }
        const std::vector<uint8_t> data{std::istreambuf_iterator<char>(in), {}};
        std::printf("replay: %s (%zu bytes)\n", file.c_str(), data.size());
        // Flushing before the call keeps the input's name on screen even when the target aborts on
        // it.
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(data.data(), data.size());
    }
    // Reached only when no input aborted, since the target's return value is ignored.
    std::printf("replay: %zu inputs, no fault\n", files.size());
    return 0;
}
