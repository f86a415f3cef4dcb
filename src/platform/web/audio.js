// The page's sound output (a pre-js beside pre.js): a Web Audio context at
// the stand-ins' own rate, fed by the wasm a chunk at a time. An
// AudioWorklet plays the chunks on the audio thread and hands each played
// one back to be filled again, so the main thread runs once a chunk rather
// than once a 128-frame quantum, and only while the context runs. Where
// there is no AudioWorklet (an insecure context, an older browser) a script
// processor does the same job.
Module.zeltoxAudioFrames = 0;   // frames rendered for the output, for tests
Module.zeltoxAudioStarved = 0;  // frames the worklet played as silence
Module.zeltoxAudioPath = '';    // 'worklet' or 'script' once playing
Module.zeltoxAudioHeard = 0;    // frames rendered in chunks that were not all silence

(function() {
    var CHUNK_FRAMES = 1024;  // 20.6 ms at 49716 Hz
    var CHUNKS = 4;           // in flight: more than one output buffer, and time for the main thread
    // The output's buffer: at the default 10 ms the browser's audio threads
    // wake a hundred times a second; 50 ms takes some 6 % of a core off a
    // headless Chromium and is still short beside the game's effects.
    var OUTPUT_LATENCY_S = 0.05;

    // Runs in the worklet's own scope: only its source text travels there.
    function feedProcessor() {
        class Feed extends AudioWorkletProcessor {
            constructor() {
                super();
                this.queue = [];
                this.at = 0;
                this.starved = 0;
                this.port.onmessage = (e) => this.queue.push(e.data);
            }
            // A chunk holds its left half, then its right half. Frames the
            // queue cannot give are played as silence and counted.
            process(inputs, outputs) {
                var left = outputs[0][0], right = outputs[0][1], n = left.length, i = 0;
                while (i < n && this.queue.length > 0) {
                    var chunk = this.queue[0], frames = chunk.length >> 1, at = this.at;
                    var end = Math.min(frames, at + n - i);
                    for (; at < end; ++at, ++i) {
                        left[i] = chunk[at];
                        right[i] = chunk[frames + at];
                    }
                    this.at = at;
                    if (at == frames) {
                        this.queue.shift();
                        this.at = 0;
                        this.port.postMessage(chunk, [chunk.buffer]);
                    }
                }
                if (i < n) {
                    this.starved += n - i;
                    this.port.postMessage(this.starved);
                }
                return true;
            }
        }
        registerProcessor('zeltox-feed', Feed);
    }

    // Renders the chunk's frames from the stand-ins (int16 stereo) into its
    // two float halves.
    function fill(chunk) {
        var n = chunk.length >> 1, at = Module._zeltox_audio_render(n) >> 1, pcm = HEAP16, any = 0;
        for (var i = 0; i < n; i++) {
            var l = pcm[at + 2 * i], r = pcm[at + 2 * i + 1];
            chunk[i] = l / 32768;
            chunk[n + i] = r / 32768;
            any |= l | r;
        }
        Module.zeltoxAudioFrames += n;
        if (any) Module.zeltoxAudioHeard += n;
    }

    function scriptProcessor(ctx) {
        var node = ctx.createScriptProcessor(2048, 0, 2);
        var chunk = new Float32Array(2 * 2048);
        node.onaudioprocess = function(ev) {
            fill(chunk);
            ev.outputBuffer.copyToChannel(chunk.subarray(0, 2048), 0);
            ev.outputBuffer.copyToChannel(chunk.subarray(2048), 1);
            Module.zeltoxAudioPath = 'script';
        };
        node.connect(ctx.destination);
    }

    // The chunks start only once the context runs: rendered before, they
    // would run the stand-ins ahead of the clock.
    function worklet(ctx) {
        var url = URL.createObjectURL(new Blob(['(' + feedProcessor.toString() + ')();'], {type: 'text/javascript'}));
        var node = null, primed = false;
        var prime = function() {
            if (primed || !node || ctx.state != 'running') return;
            primed = true;
            Module.zeltoxAudioPath = 'worklet';
            for (var i = 0; i < CHUNKS; i++) {
                var chunk = new Float32Array(2 * CHUNK_FRAMES);
                fill(chunk);
                node.port.postMessage(chunk, [chunk.buffer]);
            }
        };
        ctx.audioWorklet.addModule(url).then(function() {
            URL.revokeObjectURL(url);
            node = new AudioWorkletNode(ctx, 'zeltox-feed', {numberOfInputs: 0, outputChannelCount: [2]});
            node.port.onmessage = function(e) {
                if (typeof e.data == 'number') {
                    Module.zeltoxAudioStarved = e.data;
                    return;
                }
                fill(e.data);
                node.port.postMessage(e.data, [e.data.buffer]);
            };
            node.connect(ctx.destination);
            prime();
        }, function(err) {
            console.warn('zeltox: no audio worklet (' + err + '), a script processor plays the sound');
            scriptProcessor(ctx);
        });
        ctx.addEventListener('statechange', prime);
    }

    // 1 when the page has Web Audio, 0 without. A browser would hold the
    // context back until the first press of a button or a key anyway, so
    // it is made then: opening it costs the page's start tens of
    // milliseconds of its main thread.
    Module.zeltoxAudioStart = function(rate) {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return 0;
        var open = function() {
            if (!Module.zeltoxAudio) {
                try {
                    Module.zeltoxAudio = new Context({sampleRate: rate, latencyHint: OUTPUT_LATENCY_S});
                } catch (e) {
                    console.warn('zeltox: no sound (' + e + ')');
                    window.removeEventListener('mousedown', open, true);
                    window.removeEventListener('keydown', open, true);
                    return;
                }
                var ctx = Module.zeltoxAudio;
                if (ctx.audioWorklet && window.AudioWorkletNode) worklet(ctx);
                else scriptProcessor(ctx);
            }
            if (Module.zeltoxAudio.state != 'running') Module.zeltoxAudio.resume();
        };
        window.addEventListener('mousedown', open, true);
        window.addEventListener('keydown', open, true);
        return 1;
    };
})();
