// Session journals: any bytes as a journal file. The parser either refuses
// them with a message naming a byte, or gives entries that hold together:
// every read's contents among the journal's, every run over entries it
// holds, nothing after the end.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/journal/journal.h"
#include "platform/journal/journal_format.h"

namespace {

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "journal: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Journal j;
    std::string error;
    if (!journal_parse(data, size, &j, &error)) {
        if (error.rfind("byte ", 0) != 0) broken("a refusal that names no byte");
        return 0;
    }
    size_t literal = 0;
    for (size_t i = 0; i < j.entries.size(); ++i) {
        const JournalEntry& e = j.entries[i];
        if (e.call == JOURNAL_TAG_RUN) {
            if (e.repeat_period == 0 || e.repeat_period > literal) broken("a run over entries it does not have");
            literal = 0;
            continue;
        }
        ++literal;
        if (e.call == JOURNAL_END && i + 1 != j.entries.size()) broken("entries after the end");
        if (e.call == JOURNAL_READ) {
            const uint32_t blob = journal_get_u32(e.answer, 4);
            if (blob != JOURNAL_NO_BLOB && blob >= j.blobs.size()) broken("a read of contents not in the journal");
        }
        journal_describe(e.call, e.args);
    }
    return 0;
}
