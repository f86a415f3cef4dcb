// The player's files in and out of the page: VIDUVI.LEV (the levels as the
// editor left them, or the data set's) and QUENDA.DAT as downloads, a level
// set taken from a file (the page's file picker, or dropped on the page),
// and with ?record the session's journal once the game has ended. A level
// set is checked as zeltox-levels checks it and then replaces the player's
// copy whole, or is refused with a message and changes nothing; the page
// starts again on it once it is stored.
#include <emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "level_check.h"
#include "level_file.h"
#include "platform/common/file_layers.h"
#include "platform/web/web.h"

namespace {

// Anything larger is no level set; it is not even read in.
constexpr size_t OFFER_MAX = 1 << 20;

std::vector<uint8_t> offered;
std::string answer;  // the last offer's message, for the page

bool refuse(const std::string& why) {
    answer = "Keine Levels geladen: " + why;
    return false;
}

// The level tools' check decides (its words, the tools' English, follow
// the page's German).
bool take_levels(const std::vector<uint8_t>& bytes) {
    const std::string why = level_set_refusal(bytes.data(), bytes.size());
    if (!why.empty()) return refuse(why + ".");
    const int complete = complete_level_count(level_set_from_bytes(bytes.data(), bytes.size()));
    answer = "Levels geladen: " + std::to_string(complete) + " fertige Level. Das Spiel beginnt neu.";
    return true;
}

// The page's side (index.html's "Dateien" panel): the downloads, the
// picker, a file dropped anywhere on the page, and the start again once a
// new set is stored.
EM_JS(void, files_open, (const char* journal), {
    var el = function(id) { return document.getElementById(id); };
    var panel = el('files-panel'), note = el('note'), picker = el('levels-file');
    if (!panel || !note || !picker) return;
    var download = function(name, bytes) {
        var a = document.createElement('a');
        a.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
        a.download = name;
        document.body.appendChild(a);
        a.click();
        a.remove();
        setTimeout(function() { URL.revokeObjectURL(a.href); }, 10000);
    };
    var player_file = function(name, which) {
        var path = UTF8ToString(Module._zeltox_player_file(which));
        if (path) download(name, FS.readFile(path));
        else note.textContent = name + " gibt es noch nicht.";
    };
    var offer = function(file) {
        if (!file) return;
        panel.hidden = false;
        file.arrayBuffer().then(function(data) {
            var ptr = Module._zeltox_offer_buffer(data.byteLength);
            if (ptr) HEAPU8.set(new Uint8Array(data), ptr);
            var syncs = Module.zeltoxSyncs;
            var ok = Module._zeltox_offer_levels(data.byteLength);
            note.textContent = UTF8ToString(Module._zeltox_offer_answer());
            if (!ok) return;
            // Stored by the page itself, under a temporary name renamed over
            // the player's copy (the rename stores it, pre.js): the game's
            // own write, called into while the game slept, broke the game's
            // saved stack when it woke (memory access out of bounds).
            var target = UTF8ToString(Module._zeltox_levels_path()), part = target + '.new';
            try {
                FS.writeFile(part, new Uint8Array(data));
                FS.rename(part, target);
            } catch (e) {
                try { FS.unlink(part); } catch (e2) {}
                note.textContent = "Keine Levels geladen: VIDUVI.LEV ist nicht zu speichern (" + e + ").";
                return;
            }
            // Started again once the new set is stored.
            var waited = 0;
            var again = function() {
                if (Module.zeltoxSyncs > syncs || waited > 5000) return location.reload();
                waited += 50;
                setTimeout(again, 50);
            };
            again();
        });
    };
    var on = function(id, act) {
        el(id).addEventListener('click', function(e) {
            act();
            e.currentTarget.blur();
        });
    };
    on('files-open', function() { panel.hidden = !panel.hidden; });
    on('save-levels', function() { player_file('VIDUVI.LEV', 0); });
    on('save-scores', function() { player_file('QUENDA.DAT', 1); });
    on('load-levels', function() { picker.click(); });
    picker.addEventListener('change', function() {
        offer(picker.files[0]);
        picker.value = "";
    });
    if (journal) {
        var path = UTF8ToString(journal), rec = el('save-journal');
        rec.hidden = false;
        on('save-journal', function() { download('zeltox.zrec', FS.readFile(path)); });
        Module.zeltoxJournalDone = function() { rec.disabled = false; };
    }
    window.addEventListener('dragover', function(e) { e.preventDefault(); });
    window.addEventListener('drop', function(e) {
        e.preventDefault();
        if (e.dataTransfer && e.dataTransfer.files.length > 0) offer(e.dataTransfer.files[0]);
    });
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE uint8_t* zeltox_offer_buffer(int size) {
    offered.clear();
    if (size <= 0 || static_cast<size_t>(size) > OFFER_MAX) return nullptr;
    offered.assign(static_cast<size_t>(size), 0);
    return offered.data();
}

// 1 when the set offered is to be the player's; its answer either way.
extern "C" EMSCRIPTEN_KEEPALIVE int zeltox_offer_levels(int size) {
    if (size < 0 || offered.size() != static_cast<size_t>(size)) {  // too large to be read in
        offered.clear();
        refuse(std::to_string(size) + " bytes, far more than a level set.");
        return 0;
    }
    const bool ok = take_levels(offered);
    offered.clear();
    return ok ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* zeltox_offer_answer() { return answer.c_str(); }

// Where the player's file of that kind is read from (0: VIDUVI.LEV, 1:
// QUENDA.DAT): the user layer's, else the data set's; "" when neither has one.
// Where a level set taken goes: the user layer's VIDUVI.LEV.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zeltox_levels_path() {
    static std::string path;
    path = file_layers_entry(file_layers_user_dir(), "VIDUVI.LEV");
    return path.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* zeltox_player_file(int which) {
    static std::string path;
    path = file_layers_read_path(which == 1 ? "QUENDA.DAT" : "VIDUVI.LEV");
    return path.c_str();
}

void web_files_open(bool recording) { files_open(recording ? WEB_JOURNAL_PATH : nullptr); }
