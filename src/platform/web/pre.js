// Runs before the game: the player's directory /play is kept in IndexedDB.
// The data set arrives in /data; main() copies it into /play, leaving the
// player's own files (high scores, an edited level set) as they are.
Module.zeltoxPlayerFiles = ['QUENDA.DAT', 'VIDUVI.LEV'];
Module.zeltoxSyncs = 0;  // finished syncs to IndexedDB, for tests
Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
    FS.mkdir('/play');
    FS.mount(IDBFS, {}, '/play');
    addRunDependency('zeltox-saved-files');
    FS.syncfs(true, function(err) {
        if (err) console.warn('zeltox: saved files unavailable: ' + err);
        removeRunDependency('zeltox-saved-files');
    });
});

(function() {
    var syncing = false, again = false;
    // One sync at a time; a write during a sync is stored by the next.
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

Module.zeltoxPrepareFiles = function() {
    var same = function(a, b) {
        if (a.length != b.length) return false;
        for (var i = 0; i < a.length; i++)
            if (a[i] != b[i]) return false;
        return true;
    };
    FS.readdir('/data').forEach(function(name) {
        if (name == '.' || name == '..') return;
        var target = '/play/' + name;
        var exists = FS.analyzePath(target).exists;
        if (exists && Module.zeltoxPlayerFiles.indexOf(name.toUpperCase()) >= 0) return;
        var data = FS.readFile('/data/' + name);
        if (exists && same(FS.readFile(target), data)) return;
        FS.writeFile(target, data);
    });
    FS.chdir('/play');
    // The game writes a whole file under a temporary name and renames it
    // over the old one: that rename is the moment to store it.
    var rename = FS.rename;
    FS.rename = function(from, to) {
        rename(from, to);
        Module.zeltoxSync();
    };
    Module.zeltoxSync();
};
