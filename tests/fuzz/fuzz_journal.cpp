// Session journals: any bytes as a journal file. The parser either refuses
// them with a message naming a byte, or gives entries that hold together:
// every read's contents among the journal's, every run over entries it
// holds, nothing after the end, an end status the game ends with. And what
// a replay of them would cost, counted here from the entries with every run
// expanded (calls, and the virtual time of the headless clock), is what the
// parser says and no more than a recording can hold.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/journal/journal.h"
#include "platform/journal/journal_format.h"

namespace {

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "journal: %s\n", what);
    std::abort();
}

// total += a * b, saturating.
void add_product(uint64_t* total, uint64_t a, uint64_t b) {
    if (a != 0 && b > (UINT64_MAX - *total) / a) {
        *total = UINT64_MAX;
        return;
    }
    *total += a * b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Journal j;
    std::string error;
    if (!journal_parse(data, size, &j, &error)) {
        if (error.rfind("byte ", 0) != 0) broken("a refusal that names no byte");
        return 0;
    }
    std::vector<uint64_t> literal_ms;  // of the entries since the last run
    uint64_t calls = 0, ms = 0;
    for (size_t i = 0; i < j.entries.size(); ++i) {
        const JournalEntry& e = j.entries[i];
        if (e.call == JOURNAL_TAG_RUN) {
            if (e.repeat_period == 0 || e.repeat_period > literal_ms.size()) broken("a run over entries it does not have");
            uint64_t cycle_ms = 0;
            for (size_t k = literal_ms.size() - e.repeat_period; k < literal_ms.size(); ++k) cycle_ms += literal_ms[k];
            add_product(&calls, e.repeat_period, e.repeat_count);
            add_product(&ms, cycle_ms, e.repeat_count);
            literal_ms.clear();
        } else {
            const uint64_t call_ms = journal_call_ms(e.call, e.args.data(), e.args.size(), e.answer.data(), e.answer.size());
            add_product(&calls, 1, 1);
            add_product(&ms, call_ms, 1);
            literal_ms.push_back(call_ms);
            if (e.call == JOURNAL_END) {
                if (i + 1 != j.entries.size()) broken("entries after the end");
                if (!journal_end_status_valid(static_cast<int32_t>(journal_get_u32(e.answer, 0))))
                    broken("an end with a status the game never ends with");
            }
            if (e.call == JOURNAL_READ) {
                const uint32_t blob = journal_get_u32(e.answer, 4);
                if (blob != JOURNAL_NO_BLOB && blob >= j.blobs.size()) broken("a read of contents not in the journal");
            }
        }
        if (calls > JOURNAL_MAX_CALLS) broken("a replay of more calls than a recording can hold");
        if (ms > JOURNAL_MAX_MS) broken("a replay longer than a recording can last");
        journal_describe(e.call, e.args);
    }
    if (calls != j.call_count || ms != j.replay_ms) broken("the parser's totals are not its entries'");
    if (size > JOURNAL_MAX_BYTES) broken("a journal larger than a recording writes");
    return 0;
}
