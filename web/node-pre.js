// Runs before the program under node.
// SDL reads the browser's navigator while it starts, which node (20) has not got.
if (typeof navigator === 'undefined') globalThis.navigator = { userAgent: 'node', languages: [] };
// The program sees the host's files, so it must see the host's environment
// too: HOME and XDG_DATA_HOME name the player's real data folder, not the
// made-up home a browser page gets.
Module['preRun'] = (Module['preRun'] || []).concat([function () {
  for (const key of Object.keys(ENV)) delete ENV[key];
  Object.assign(ENV, process.env);
}]);
