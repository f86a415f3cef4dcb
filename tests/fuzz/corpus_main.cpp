// Runs a fuzz target without libFuzzer: every file of the corpus once, in
// name order, and optionally a number of seeded mutations of each (bit
// flips, byte changes, cuts, growth), so a plain g++ build still explores a
// little beyond the corpus. The regression run of make test.
//
//   fuzz_TARGET [--mutations N] [--seed S] FILE|DIR...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ZELTOX_HAVE_DEATH_CALLBACK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELTOX_HAVE_DEATH_CALLBACK 1
#endif
#endif
#ifdef ZELTOX_HAVE_DEATH_CALLBACK
#include <sanitizer/common_interface_defs.h>
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

uint64_t rng_state = 1;
uint32_t next_random() {
    rng_state = rng_state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(rng_state >> 33);
}

std::vector<uint8_t> mutate(std::vector<uint8_t> b) {
    const int edits = 1 + static_cast<int>(next_random() % 8);
    for (int e = 0; e < edits; ++e) {
        const uint32_t kind = next_random() % 6;
        const size_t at = b.empty() ? 0 : next_random() % b.size();
        switch (kind) {
        case 0:
            if (!b.empty()) b[at] ^= static_cast<uint8_t>(1u << (next_random() % 8));
            break;
        case 1:
            if (!b.empty()) b[at] = static_cast<uint8_t>(next_random());
            break;
        case 2: {  // an extreme value where a field may sit
            static const uint8_t extremes[] = {0x00, 0x01, 0x7F, 0x80, 0xFF, 0xFE};
            if (!b.empty()) b[at] = extremes[next_random() % sizeof extremes];
            break;
        }
        case 3: b.resize(at); break;
        case 4:
            b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), 1 + next_random() % 64,
                     static_cast<uint8_t>(next_random()));
            break;
        default:
            if (b.size() > 1) std::swap(b[at], b[next_random() % b.size()]);
            break;
        }
    }
    return b;
}

// The input being run, written out when a sanitizer ends the process, so a
// mutation that found a fault can join the corpus.
const std::vector<uint8_t>* current_input = nullptr;

void save_current_input() {
    if (current_input == nullptr) return;
    std::FILE* f = std::fopen("crash-input", "wb");
    if (f == nullptr) return;
    std::fwrite(current_input->data(), 1, current_input->size(), f);
    std::fclose(f);
    std::fprintf(stderr, "the failing input is in ./crash-input (%zu bytes)\n", current_input->size());
}

void run(const std::vector<uint8_t>& bytes) {
    current_input = &bytes;
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    current_input = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    long mutations = 0;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--mutations" || arg == "--seed") && i + 1 < argc) {
            const long v = std::strtol(argv[++i], nullptr, 10);
            if (arg == "--mutations")
                mutations = v;
            else
                rng_state = static_cast<uint64_t>(v);
            continue;
        }
        std::error_code ec;
        if (fs::is_directory(arg, ec)) {
            for (const auto& e : fs::recursive_directory_iterator(arg, ec))
                if (e.is_regular_file()) inputs.push_back(e.path());
        } else if (fs::is_regular_file(arg, ec)) {
            inputs.push_back(arg);
        } else {
            std::fprintf(stderr, "%s: no corpus at %s\n", argv[0], arg.c_str());
            return 2;
        }
    }
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty()) {
        std::fprintf(stderr, "%s: the corpus is empty\n", argv[0]);
        return 2;
    }
#ifdef ZELTOX_HAVE_DEATH_CALLBACK
    __sanitizer_set_death_callback(save_current_input);
#endif
    long runs = 0;
    for (const fs::path& p : inputs) {
        std::ifstream in(p, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        run(bytes);
        ++runs;
        for (long m = 0; m < mutations; ++m) {
            const std::vector<uint8_t> changed = mutate(bytes);
            run(changed);
            ++runs;
        }
    }
    std::printf("%s: %zu corpus files, %ld runs, no finding\n", argv[0], inputs.size(), runs);
    return 0;
}
