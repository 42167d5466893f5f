// Runs inside the page's module before main(): the saves' folder on IndexedDB, read back before
// the game starts, and the copy back after each commit (BrowserStorage::changed calls
// Module.bulwarkSaveChanged). Copies are coalesced: one at a time, one more if anything changed
// meanwhile.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.XDG_DATA_HOME = '/persist/data';
  ENV.XDG_CONFIG_HOME = '/persist/config';
  ENV.XDG_STATE_HOME = '/persist/state';
  FS.mkdir('/persist');
  FS.mount(IDBFS, {}, '/persist');
  addRunDependency('bulwark-saves');
  FS.syncfs(true, function (err) {
    if (err) console.error('saves: cannot read the browser store, playing without earlier saves: ' + err);
    removeRunDependency('bulwark-saves');
  });
});

(function () {
  var copying = false;
  var again = false;
  Module.bulwarkSavesInFlight = function () { return copying || again; };
  Module.bulwarkSaveChanged = function () {
    if (copying) { again = true; return; }
    copying = true;
    FS.syncfs(false, function (err) {
      copying = false;
      if (err) console.error('saves: cannot copy to the browser store: ' + err);
      if (again) { again = false; Module.bulwarkSaveChanged(); }
    });
  };
})();
