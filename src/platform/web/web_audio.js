// Web Audio for hexfill's browser build: clips decoded into AudioBuffers, voices as buffer sources
// through a gain each. Browsers start the context suspended until the page is touched; the game
// resumes it at the first gesture.
mergeInto(LibraryManager.library, {
  $hexfillAudio: {
    context: null,
    clips: {},   // id -> {buffer} once decoded
    voices: {},  // id -> {source, gain, ended}
    nextVoice: 1,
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
  hexfill_audio_play__deps: ['$hexfillAudio'],
  hexfill_audio_play: function(id, gain, loop) {
    var ctx = hexfillAudio.ctx();
    var clip = hexfillAudio.clips[id];
    // A clip still decoding (a few milliseconds after load) is not heard this once.
    if (!ctx || !clip || !clip.buffer) return 0;
    var source = ctx.createBufferSource();
    source.buffer = clip.buffer;
    source.loop = !!loop;
    var node = ctx.createGain();
    node.gain.value = gain;
    source.connect(node);
    node.connect(ctx.destination);
    var voiceId = hexfillAudio.nextVoice++;
    var voice = {source: source, gain: node, ended: false};
    source.onended = function() { voice.ended = true; delete hexfillAudio.voices[voiceId]; };
    hexfillAudio.voices[voiceId] = voice;
    source.start();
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
    try { voice.source.stop(); } catch (e) {}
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
