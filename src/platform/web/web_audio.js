// Web Audio for hexfill's browser build: clips decoded into AudioBuffers, voices as buffer sources
// through a gain each. Browsers start the context suspended until the page is touched; the game
// resumes it at the first gesture. A fetched clip (the music) is downloaded once the game's first
// frame is drawn (web_app.cpp runs Module.hexfillAfterFirstFrame), so it never delays the start.
mergeInto(LibraryManager.library, {
  $hexfillAudio: {
    context: null,
    clips: {},   // id -> {buffer, fetching, waiting: the voices to start once it arrives}
    voices: {},  // id -> {source, gain}; source is null while its fetched clip is on its way
    nextVoice: 1,
    start: function(voiceId, buffer, loop) {
      var voice = hexfillAudio.voices[voiceId];
      if (!voice) return;
      var source = hexfillAudio.context.createBufferSource();
      source.buffer = buffer;
      source.loop = loop;
      source.connect(voice.gain);
      source.onended = function() { if (hexfillAudio.voices[voiceId] === voice) delete hexfillAudio.voices[voiceId]; };
      voice.source = source;
      source.start();
    },
    ctx: function() {
      if (!hexfillAudio.context) {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return null;
        var context = new Context();
        hexfillAudio.context = context;
        Module['hexfillAudioContext'] = context;
        // Said on the console, so a test can follow it without running script in the page.
        console.log('hexfill: audio ' + context.state);
        context.onstatechange = function() { console.log('hexfill: audio ' + context.state); };
      }
      return hexfillAudio.context;
    },
  },
  hexfill_audio_load__deps: ['$hexfillAudio'],
  hexfill_audio_load: function(id, bytes, length) {
    var ctx = hexfillAudio.ctx();
    if (!ctx) return 0;
    var copy = HEAPU8.slice(bytes, bytes + length).buffer;
    var clip = {buffer: null};
    hexfillAudio.clips[id] = clip;
    ctx.decodeAudioData(copy, function(buffer) { clip.buffer = buffer; },
                        function() { err('A sound could not be decoded by the browser'); });
    return 1;
  },
  hexfill_audio_fetch__deps: ['$hexfillAudio'],
  hexfill_audio_fetch: function(id, urlPointer) {
    var ctx = hexfillAudio.ctx();
    if (!ctx) return 0;
    var url = UTF8ToString(urlPointer);
    var clip = {buffer: null, fetching: true, waiting: []};
    hexfillAudio.clips[id] = clip;
    var giveUp = function(why) {
      err('The sound ' + url + ' could not be loaded: ' + why);
      clip.fetching = false;
      clip.waiting.forEach(function(w) { delete hexfillAudio.voices[w.voice]; });
      clip.waiting = [];
    };
    var go = function() {
      fetch(url).then(function(response) {
        if (!response.ok) throw new Error('HTTP ' + response.status);
        return response.arrayBuffer();
      }).then(function(bytes) {
        ctx.decodeAudioData(bytes, function(buffer) {
          clip.buffer = buffer;
          clip.fetching = false;
          console.log('hexfill: sound ' + url + ' ready');
          var waiting = clip.waiting;
          clip.waiting = [];
          waiting.forEach(function(w) { hexfillAudio.start(w.voice, buffer, w.loop); });
        }, function() { giveUp('the browser cannot decode it'); });
      }).catch(function(e) { giveUp(e.message); });
    };
    if (Module['hexfillFirstFrame'] !== undefined) go();
    else (Module['hexfillAfterFirstFrame'] = Module['hexfillAfterFirstFrame'] || []).push(go);
    return 1;
  },
  hexfill_audio_play__deps: ['$hexfillAudio'],
  hexfill_audio_play: function(id, gain, loop) {
    var ctx = hexfillAudio.ctx();
    var clip = hexfillAudio.clips[id];
    // A clip still decoding (a few milliseconds after load) is not heard this once; a fetched one
    // still on its way starts when it arrives.
    if (!ctx || !clip || (!clip.buffer && !clip.fetching)) return 0;
    var node = ctx.createGain();
    node.gain.value = gain;
    node.connect(ctx.destination);
    var voiceId = hexfillAudio.nextVoice++;
    hexfillAudio.voices[voiceId] = {source: null, gain: node};
    if (clip.buffer) hexfillAudio.start(voiceId, clip.buffer, !!loop);
    else clip.waiting.push({voice: voiceId, loop: !!loop});
    return voiceId;
  },
  hexfill_audio_set_gain__deps: ['$hexfillAudio'],
  hexfill_audio_set_gain: function(voiceId, gain) {
    var voice = hexfillAudio.voices[voiceId];
    if (voice) voice.gain.gain.value = gain;
  },
  hexfill_audio_stop__deps: ['$hexfillAudio'],
  hexfill_audio_stop: function(voiceId) {
    var voice = hexfillAudio.voices[voiceId];
    if (!voice) return;
    delete hexfillAudio.voices[voiceId];
    if (voice.source) try { voice.source.stop(); } catch (e) {}
    voice.gain.disconnect();
  },
  hexfill_audio_is_playing__deps: ['$hexfillAudio'],
  hexfill_audio_is_playing: function(voiceId) {
    return hexfillAudio.voices[voiceId] ? 1 : 0;
  },
  hexfill_audio_resume__deps: ['$hexfillAudio'],
  hexfill_audio_resume: function() {
    var ctx = hexfillAudio.ctx();
    if (ctx && ctx.state !== 'running') ctx.resume();
  },
  // A page in the background is silent; it sounds again on its return if it did before.
  hexfill_audio_background__deps: ['$hexfillAudio'],
  hexfill_audio_background: function(hidden) {
    var ctx = hexfillAudio.context;
    if (!ctx) return;
    if (hidden) {
      hexfillAudio.resumeOnReturn = ctx.state === 'running';
      ctx.suspend();
    } else if (hexfillAudio.resumeOnReturn) {
      hexfillAudio.resumeOnReturn = false;
      ctx.resume();
    }
  },
});
