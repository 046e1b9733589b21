// Runs a fuzz target over every file of its seed corpus, so the sanitized test build checks it.
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// A target whose objects outlive its inputs (a window and its worker threads) ends them here: the leak
// check at exit can hang while those threads still run.
extern "C" __attribute__((weak)) void palvekFuzzReplayEnd();

static bool runFile(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return true;
}

int main(int argc, char** argv)
{
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        struct stat st { };
        if (stat(argv[i], &st) != 0) {
            std::fprintf(stderr, "no corpus at %s\n", argv[i]);
            return 1;
        }
        if (S_ISDIR(st.st_mode)) {
            DIR* d = opendir(argv[i]);
            while (dirent* e = readdir(d)) {
                if (e->d_name[0] == '.')
                    continue;
                if (!runFile(std::string(argv[i]) + "/" + e->d_name))
                    return 1;
                ++files;
            }
            closedir(d);
        } else {
            if (!runFile(argv[i]))
                return 1;
            ++files;
        }
    }
    // Running nothing would make the check pass vacuously.
    if (files == 0) {
        std::fprintf(stderr, "empty corpus\n");
        return 1;
    }
    if (palvekFuzzReplayEnd)
        palvekFuzzReplayEnd();
    std::printf("replayed %d inputs\n", files);
    return 0;
}
