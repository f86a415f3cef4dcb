// Runs before the game: the player's directory /play (the user layer over
// the preloaded data set in /data) is kept in IndexedDB, read back before
// main() and stored again after every file the game writes.
Module.zeltoxSyncs = 0;  // finished stores to IndexedDB, for tests
Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
    FS.mkdir('/play');
    FS.mount(IDBFS, {}, '/play');
    addRunDependency('zeltox-saved-files');
    FS.syncfs(true, function(err) {
        if (err) console.warn('zeltox: saved files unavailable: ' + err);
        removeRunDependency('zeltox-saved-files');
    });
    // The game writes a whole file under a temporary name and renames it
    // over the old one: that rename is the moment to store it.
    var rename = FS.rename;
    FS.rename = function(from, to) {
        rename(from, to);
        if (to.indexOf('/play/') == 0) Module.zeltoxSync();
    };
});

(function() {
    var syncing = false, again = false;
    // One store at a time; a write during one is stored by the next.
    Module.zeltoxSync = function() {
        if (syncing) {
            again = true;
            return;
        }
        syncing = true;
        FS.syncfs(false, function(err) {
            syncing = false;
            if (err) console.warn('zeltox: cannot store the files: ' + err);
            else Module.zeltoxSyncs++;
            if (again) {
                again = false;
                Module.zeltoxSync();
            }
        });
    };
})();
