/*
 * Plays a clip through a voice slot on the shared AudioDevice, or by the real clock when there is
 * none. play() claims the slot on first use and keeps it until the source is destroyed or the
 * device closes. Meanwhile the mixer moves the device's copy of the voice, and queries read that
 * copy under the device's lock. Setters store a value for the next play() and push it into the
 * current voice through update().
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/content/Data.h"
#include "engine/content/LoadContext.h"
#include "engine/content/Record.h"
#include "engine/scene/Registry.h"

namespace ink {
namespace {
double realNow() {
    Engine* e = Engine::currentOrNull();
    return e ? e->clock().realtime() : 0.0;
}
}  // namespace

AudioSource::~AudioSource() {
    if (live_.device && live_.slot >= 0) {
        std::lock_guard<std::mutex> hold(live_.device->lock());
        live_.device->release(live_.slot);
    }
}

void AudioSource::onCreate() {
    if (playOnCreate_ && clip_) play();
}

// A source on an object that goes inactive falls silent with the rest of the
// object, and does not resume by itself.
void AudioSource::onDeactivate() { stop(); }

// Const because a query such as isPlaying() may be the first to find the device closed. The
// position is taken over before release(), which wipes the voice. The sound does not go on by the
// clock: it counts as stopped.
void AudioSource::dropClosedDevice() const {
    if (!live_.device || !live_.device->isClosed()) return;
    {
        std::lock_guard<std::mutex> hold(live_.device->lock());
        const Voice& last = live_.device->voice(live_.slot);
        live_.voice.position = last.position;
        live_.voice.playing = false;
        live_.device->release(live_.slot);
    }
    live_.device.reset();
    live_.slot = -1;
    live_.settledAt = realNow();
}

void AudioSource::settle() const {
    dropClosedDevice();
    // With a device the mixer moves its own copy, so the position in live_.voice is not kept
    // current.
    if (live_.device) return;
    const double now = realNow();
    Mixer::advance(live_.voice, now - live_.settledAt);
    live_.settledAt = now;
}

// `change` may run twice, once for each copy of the voice, so it must set values, not add to them.
// Settling first counts the time gone by at the old settings: after 2 s at pitch 1 without a
// device, a switch to 0.5 slows only what follows.
template <class F>
void AudioSource::update(F&& change) {
    settle();
    change(live_.voice);
    if (live_.device && live_.slot >= 0) {
        std::lock_guard<std::mutex> hold(live_.device->lock());
        change(live_.device->voice(live_.slot));
    }
}

// A recording notes a sound that another takes the place of before its end:
// the one way a source's sound is lost without anyone asking for silence.
void AudioSource::noteInterrupted(bool cut) {
    if (!live_.device || live_.slot < 0) return;
    std::lock_guard<std::mutex> hold(live_.device->lock());
    SoundRecording* r = live_.device->recording();
    const Voice& v = live_.device->voice(live_.slot);
    // A voice that reached its end by itself is no longer playing, so it leaves no cue.
    if (!r || !v.playing || !v.clip) return;
    r->note(cut ? SoundRecording::Event::Cut : SoundRecording::Event::Stop, v.clip, live_.slot,
            v.clip->sampleRate() ? v.position / v.clip->sampleRate() : 0.0, v.pitch, v.volume, v.loop);
}

void AudioSource::setClip(AudioClip* clip) {
    // Must come before update(), which clears the flag and position the cue is made from.
    noteInterrupted(/*cut=*/true);
    update([](Voice& v) {
        v.playing = false;
        v.position = 0;
    });
    clip_ = clip;
    update([clip](Voice& v) { v.clip = clip; });
}

void AudioSource::play() {
    dropClosedDevice();
    if (!live_.device) {
        live_.device = AudioModule::activeDevice();
        if (live_.device) {
            std::lock_guard<std::mutex> hold(live_.device->lock());
            live_.slot = live_.device->acquire();
        }
    }
    // Without a device this brings settledAt up to now, so the new voice is not moved on by time
    // that passed before this call.
    settle();
    noteInterrupted(/*cut=*/true);
    live_.voice = Voice{clip_, 0, pitch_, volume_, loop_, clip_ != nullptr && clip_->frames() > 0};
    if (live_.device && live_.slot >= 0) {
        std::lock_guard<std::mutex> hold(live_.device->lock());
        live_.device->voice(live_.slot) = live_.voice;
        // Noted under the same lock that sets the voice, so no buffer is mixed in between and the
        // cue's frame is where the sound starts.
        if (SoundRecording* r = live_.device->recording(); r && live_.voice.playing)
            r->note(SoundRecording::Event::Play, clip_, live_.slot, 0, pitch_, volume_, loop_);
    }
}

void AudioSource::stop() {
    noteInterrupted(/*cut=*/false);
    update([](Voice& v) {
        v.playing = false;
        v.position = 0;
    });
}

bool AudioSource::isPlaying() const {
    dropClosedDevice();
    if (live_.device && live_.slot >= 0) {
        std::lock_guard<std::mutex> hold(live_.device->lock());
        // The mixer clears this flag when a clip runs out; live_.voice would still say playing.
        return live_.device->voice(live_.slot).playing;
    }
    settle();
    return live_.voice.playing;
}

float AudioSource::time() const {
    double frames = 0;
    dropClosedDevice();
    if (live_.device && live_.slot >= 0) {
        std::lock_guard<std::mutex> hold(live_.device->lock());
        frames = live_.device->voice(live_.slot).position;
    } else {
        settle();
        frames = live_.voice.position;
    }
    // Counted in the clip's own frames, so 33075 frames at 44100 Hz read as 0.75 s whatever the
    // pitch.
    return clip_ && clip_->sampleRate() ? static_cast<float>(frames / clip_->sampleRate()) : 0.0f;
}

void AudioSource::setPitch(float pitch) {
    pitch_ = std::max(pitch, 0.0f);
    update([p = pitch_](Voice& v) { v.pitch = p; });
}

void AudioSource::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    update([vol = volume_](Voice& v) { v.volume = vol; });
}

void AudioSource::setLoop(bool loop) {
    loop_ = loop;
    update([loop](Voice& v) { v.loop = loop; });
}

void AudioSource::describe(ComponentBuilder<AudioSource>& c) {
    c.field("clip", &AudioSource::clip_);
    c.field("volume", &AudioSource::volume_);
    c.field("pitch", &AudioSource::pitch_);
    c.field("loop", &AudioSource::loop_);
    c.field("playOnCreate", &AudioSource::playOnCreate_);
}

INK_COMPONENT(AudioSource) { AudioSource::describe(c); }

void readValue(const Data& d, Ref<AudioSource>& out, LoadContext& ctx) {
    if (d.isNull()) {
        out = {};
        return;
    }
    std::string path;
    int index = 0;
    if (d.isString()) {
        path = d.asString();
    } else if (d.isObject()) {
        static const RecordKeys keys("a source reference", {"object", "index"});
        keys.check(d, ctx);
        const Data* o = d.find("object");
        if (!o || !o->isString()) ctx.fail("a source reference needs \"object\", the object's path");
        path = o->asString();
        if (const Data* i = d.find("index")) readValue(*i, index, ctx);
        // Checked before the cast to size_t below, where -1 would turn into a huge index.
        if (index < 0) ctx.fail("a source index counts from 0");
    } else {
        failType(d, "an object path or {\"object\", \"index\"}", ctx);
    }
    Ref<AudioSource>* target = &out;
    // Runs later, so it copies the path and index but only points at the reference and ctx: both
    // must stay in place until then.
    ctx.later([target, path, index, &ctx] {
        Object& o = resolveReference(path, ctx);
        std::vector<AudioSource*> sources;
        o.getAll(sources);
        // Index 2 on an object with 2 sources fails as "has 2 sound sources, not 3".
        if (static_cast<std::size_t>(index) >= sources.size())
            ctx.fail("object '" + path + "' has " + std::to_string(sources.size()) + " sound sources, not " +
                     std::to_string(index + 1));
        *target = sources[static_cast<std::size_t>(index)];
    });
}

}  // namespace ink
