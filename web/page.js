// The page's part beside the game: once the game's first frame is drawn (so that a first visit
// downloads the game first), a service worker (sw.js) is registered that keeps this build's files
// for a phone without a network. A new build is taken up the next time the game is opened, never
// half-way through a visit (see sw.js). It runs after the page has made its Module and before
// hexfill.js starts the game.
(function() {
  if (!('serviceWorker' in navigator)) return;
  var register = function() {
    navigator.serviceWorker.register('sw.js').then(function() {
      return navigator.serviceWorker.ready;
    }).then(function() {
      console.log('hexfill: kept for offline play');
    }).catch(function(error) {
      console.warn('hexfill: not kept for offline play: ' + error.message);
    });
  };
  (Module['hexfillAfterFirstFrame'] = Module['hexfillAfterFirstFrame'] || []).push(register);
})();
