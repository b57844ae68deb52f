// Runs inside the game's module before main(): the player's folders (settings in
// ~/.config/zimbrel, the rest in ~/.local/share/zimbrel) live in the browser's
// IndexedDB, read back here before the game starts; the kit writes each save back.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mount(IDBFS, {}, "/home/web_user");
  addRunDependency("zimbrel-storage");
  FS.syncfs(true, function (error) {
    if (error) console.warn("Zimbrel: the browser's storage could not be read:", error);
    removeRunDependency("zimbrel-storage");
  });
  // The game's keys go to the game only while its canvas has the focus.
  ENV.SDL_EMSCRIPTEN_KEYBOARD_ELEMENT = "#canvas";
});

// main() returns long after callMain() has: the game's screens wait under Asyncify, so
// callMain() comes back at the first wait. Its real return is awaited here and the
// runtime ended then (the game's exit handlers, then the page's onExit), as QUIT asks.
Module.startGame = function (args) {
  new Promise(function (resolve, reject) {
    Asyncify.asyncPromiseHandlers = { resolve: resolve, reject: reject };
    callMain(args);
  }).then(function (status) {
    try {
      exit(status);
    } catch (e) {
      if (!(e instanceof ExitStatus) && e !== "unwind") throw e;
    }
  });
};
