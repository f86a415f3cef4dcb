// The page's sound output (a pre-js beside pre.js). Where the page has an
// AudioWorklet, the sound is synthesised there: the worklet runs its own
// copy of the driver stand-ins (zeltox-synth.wasm, synth.cpp), fed the
// driver calls the game's stand-ins answered (audio.cpp), each stamped with
// their frame, and the main thread wakes for nothing but those calls. The
// context runs at the device's own rate, so nothing resamples after it.
// Where there is no AudioWorklet (an insecure context, an older browser) a
// script processor plays chunks the main thread renders, at the stand-ins'
// rate.
Module.zeltoxAudioFrames = 0;   // frames rendered for the output, for tests
Module.zeltoxAudioStarved = 0;  // frames played as silence for want of samples
Module.zeltoxAudioPath = '';    // 'worklet' or 'script' once playing
Module.zeltoxAudioHeard = 0;    // frames rendered in chunks that were not all silence
Module.zeltoxAudioEffects = 0;  // frames the worklet rendered while an effect was output

(function() {
    var SCRIPT_FRAMES = 2048;
    // The output's buffer: at the default 10 ms the browser's audio threads
    // wake a hundred times a second; 50 ms takes some 6 % of a core off a
    // headless Chromium and is still short beside the game's effects.
    var OUTPUT_LATENCY_S = 0.05;
    var SYNTH_FILE = 'zeltox-synth.wasm';

    // Runs in the worklet's own scope: only its source text travels there.
    function synthProcessor() {
        var REPORT_FRAMES = 8192;      // how often the counters go to the page
        var SKIP_FRAMES = 1 << 20;     // per call of the module's skip
        var OUT_FRAMES = 1024;         // of each channel the module renders into (synth.cpp)
        class Synth extends AudioWorkletProcessor {
            constructor(options) {
                super();
                var o = options.processorOptions;
                var mod = o.module || new WebAssembly.Module(o.bytes);
                var imports = {};
                // The module has no runtime: its few imports (the exit of
                // an abort) need not do anything.
                WebAssembly.Module.imports(mod).forEach(function(i) {
                    (imports[i.module] = imports[i.module] || {})[i.name] = function() { return 0; };
                });
                var s = this.synth = new WebAssembly.Instance(mod, imports).exports;
                if (s._initialize) s._initialize();
                s.zeltox_synth_open(o.core, sampleRate);
                this.left = new Float32Array(s.memory.buffer, s.zeltox_synth_out(), OUT_FRAMES);
                this.right = new Float32Array(s.memory.buffer, s.zeltox_synth_out() + 4 * OUT_FRAMES, OUT_FRAMES);
                this.scale = sampleRate / o.rate;  // frames here per frame of the stand-ins
                this.calls = [];
                this.origin = null;
                this.at = -1;  // the context's frame the copy has reached, -1 before it starts
                this.frames = this.heard = this.effects = this.starved = this.reported = 0;
                this.port.onmessage = (e) => {
                    if (typeof e.data == 'number') this.origin = e.data;
                    else this.calls.push.apply(this.calls, e.data);
                };
            }
            // The context's frame of a call's stamp.
            due(call) { return Math.round((call.stamp - this.origin) * this.scale); }
            make(call) {
                var s = this.synth, buffer = s.memory.buffer;
                if (call.bytes) {
                    new Uint8Array(buffer, s.zeltox_synth_inbox(), call.bytes.length).set(call.bytes);
                    s.zeltox_synth_put(call.at, call.bytes.length);
                }
                new Uint16Array(buffer, s.zeltox_synth_regs(), 6).set(call.regs);
                if (call.voice) s.zeltox_synth_voice_call();
                else s.zeltox_synth_fm_call();
            }
            skip(frames) {
                for (; frames > 0; frames -= SKIP_FRAMES) this.synth.zeltox_synth_skip(Math.min(frames, SKIP_FRAMES));
            }
            // Unheard up to frame: the calls due by then are made at their
            // frames, nothing is synthesised.
            pass_to(frame) {
                while (this.calls.length > 0 && this.due(this.calls[0]) <= frame) {
                    var due = this.due(this.calls[0]);
                    if (due > this.at) {
                        this.skip(due - this.at);
                        this.at = due;
                    }
                    this.make(this.calls.shift());
                }
                this.skip(frame - this.at);
                this.at = frame;
            }
            process(inputs, outputs) {
                var left = outputs[0][0], right = outputs[0][1], n = left.length;
                if (this.origin === null) {
                    this.starved += n;
                } else {
                    if (this.at < 0) this.at = this.calls.length > 0 ? Math.min(this.due(this.calls[0]), currentFrame) : currentFrame;
                    if (this.at < currentFrame) this.pass_to(currentFrame);
                    var s = this.synth, i = 0;
                    while (i < n) {
                        while (this.calls.length > 0 && this.due(this.calls[0]) <= this.at) this.make(this.calls.shift());
                        var k = n - i;
                        if (this.calls.length > 0) k = Math.min(k, this.due(this.calls[0]) - this.at);
                        var held = s.zeltox_synth_render(k);  // 1: a sound, 2: an effect being output
                        if (held & 1) this.heard += k;
                        if (held & 2) this.effects += k;
                        left.set(this.left.subarray(0, k), i);
                        right.set(this.right.subarray(0, k), i);
                        i += k;
                        this.at += k;
                    }
                    this.frames += n;
                }
                if (this.frames + this.starved >= this.reported + REPORT_FRAMES) {
                    this.reported = this.frames + this.starved;
                    this.port.postMessage([this.frames, this.starved, this.heard, this.effects]);
                }
                return true;
            }
        }
        registerProcessor('zeltox-synth', Synth);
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
        var node = ctx.createScriptProcessor(SCRIPT_FRAMES, 0, 2);
        var chunk = new Float32Array(2 * SCRIPT_FRAMES);
        node.onaudioprocess = function(ev) {
            fill(chunk);
            ev.outputBuffer.copyToChannel(chunk.subarray(0, SCRIPT_FRAMES), 0);
            ev.outputBuffer.copyToChannel(chunk.subarray(SCRIPT_FRAMES), 1);
            Module.zeltoxAudioPath = 'script';
        };
        node.connect(ctx.destination);
    }

    // The driver calls the game's stand-ins answered, until the worklet
    // takes them; of the calls that carry a piece or an effect only the
    // latest of each kind is kept, since nothing was heard of the older.
    var held = [], node = null, scripted = false, origin = null;
    Module.zeltoxAudioCall = function(voice, regs, at, bytes, stamp) {
        if (scripted) return;
        var call = {voice: voice, regs: regs, at: at, bytes: bytes, stamp: stamp};
        if (node) {
            node.port.postMessage([call], bytes ? [bytes.buffer] : []);
            return;
        }
        if (bytes) held = held.filter(function(c) { return !c.bytes || c.voice != voice || c.regs[1] != regs[1]; });
        held.push(call);
    };

    // Seconds of the output's clock, once the worklet plays and the clock
    // runs; -1 before.
    Module.zeltoxAudioClock = function() {
        var ctx = Module.zeltoxAudio;
        if (origin === null && !(node && ctx.state == 'running')) return -1;
        return ctx.currentTime;
    };

    Module.zeltoxAudioOrigin = function(frames) {
        origin = frames;
        node.port.postMessage(frames);
    };

    // The worklet's module, fetched as the game starts: a page that has lost
    // its network by the first click still has it.
    function fetchSynth() {
        var file = Module.locateFile ? Module.locateFile(SYNTH_FILE, '') : SYNTH_FILE;
        var bytes = fetch(file).then(function(r) {
            if (!r.ok) throw new Error(file + ': ' + r.status);
            return r.arrayBuffer();
        });
        bytes.catch(function() {});  // reported once the worklet wants it
        return bytes;
    }

    function worklet(ctx, core, rate, bytes) {
        var url = URL.createObjectURL(new Blob(['(' + synthProcessor.toString() + ')();'], {type: 'text/javascript'}));
        Promise.all([ctx.audioWorklet.addModule(url), bytes.then(function(b) { return WebAssembly.compile(b); })]).then(function(got) {
            URL.revokeObjectURL(url);
            var made = function(options) {
                return new AudioWorkletNode(ctx, 'zeltox-synth', {numberOfInputs: 0, outputChannelCount: [2], processorOptions: options});
            };
            try {
                node = made({module: got[1], core: core, rate: rate});
            } catch (e) {
                // A browser that cannot hand a compiled module over gets its bytes.
                return bytes.then(function(b) { node = made({bytes: b, core: core, rate: rate}); });
            }
        }).then(function() {
            // The module failed to start inside the worklet.
            node.onprocessorerror = fallBack;
            node.port.onmessage = function(e) {
                Module.zeltoxAudioFrames = e.data[0];
                Module.zeltoxAudioStarved = e.data[1];
                Module.zeltoxAudioHeard = e.data[2];
                Module.zeltoxAudioEffects = e.data[3];
            };
            node.port.postMessage(held);
            held = [];
            node.connect(ctx.destination);
            Module.zeltoxAudioPath = 'worklet';
        }, fallBack);
        // The main thread renders at the stand-ins' rate instead, in a
        // context of that rate (the page has had its click by now).
        function fallBack(err) {
            if (scripted) return;
            console.warn('zeltox: no audio worklet (' + (err && err.message || err) + '), a script processor plays the sound');
            scripted = true;
            held = [];
            if (node) node.disconnect();
            node = null;
            ctx.close();
            var again = Module.zeltoxAudio = new ctx.constructor({sampleRate: rate, latencyHint: OUTPUT_LATENCY_S});
            scriptProcessor(again);
            again.resume();
        }
    }

    // 1 when the page has Web Audio, 0 without. A browser would hold the
    // context back until the first press of a button or a key anyway, so
    // it is made then: opening it costs the page's start tens of
    // milliseconds of its main thread.
    Module.zeltoxAudioStart = function(rate, core) {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return 0;
        var synthesised = !!window.AudioWorkletNode && 'audioWorklet' in Context.prototype;
        var bytes = synthesised ? fetchSynth() : null;
        var open = function() {
            if (!Module.zeltoxAudio) {
                try {
                    Module.zeltoxAudio = synthesised ? new Context({latencyHint: OUTPUT_LATENCY_S})
                                                     : new Context({sampleRate: rate, latencyHint: OUTPUT_LATENCY_S});
                } catch (e) {
                    console.warn('zeltox: no sound (' + e + ')');
                    window.removeEventListener('mousedown', open, true);
                    window.removeEventListener('keydown', open, true);
                    return;
                }
                var ctx = Module.zeltoxAudio;
                if (synthesised && ctx.audioWorklet) {
                    worklet(ctx, core, rate, bytes);
                } else {
                    scripted = true;
                    held = [];
                    scriptProcessor(ctx);
                }
            }
            if (Module.zeltoxAudio.state != 'running') Module.zeltoxAudio.resume();
        };
        window.addEventListener('mousedown', open, true);
        window.addEventListener('keydown', open, true);
        return 1;
    };
})();
