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

AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip_(other.clip_),
      pitch_(other.pitch_),
      volume_(other.volume_),
      loop_(other.loop_),
      playOnCreate_(other.playOnCreate_) {}

AudioSource::~AudioSource() {
    if (device_ && slot_ >= 0) {
        std::lock_guard<std::mutex> hold(device_->lock());
        device_->release(slot_);
    }
}

void AudioSource::onCreate() {
    if (playOnCreate_ && clip_) play();
}

// A source on an object that goes inactive falls silent with the rest of the
// object, and does not resume by itself.
void AudioSource::onDeactivate() { stop(); }

void AudioSource::dropClosedDevice() const {
    if (!device_ || !device_->isClosed()) return;
    {
        std::lock_guard<std::mutex> hold(device_->lock());
        const Voice& last = device_->voice(slot_);
        voice_.position = last.position;
        voice_.playing = false;
        device_->release(slot_);
    }
    device_.reset();
    slot_ = -1;
    settledAt_ = realNow();
}

void AudioSource::settle() const {
    dropClosedDevice();
    if (device_) return;
    const double now = realNow();
    Mixer::advance(voice_, now - settledAt_);
    settledAt_ = now;
}

template <class F>
void AudioSource::update(F&& change) {
    settle();
    change(voice_);
    if (device_ && slot_ >= 0) {
        std::lock_guard<std::mutex> hold(device_->lock());
        change(device_->voice(slot_));
    }
}

void AudioSource::setClip(AudioClip* clip) {
    stop();
    clip_ = clip;
    update([clip](Voice& v) { v.clip = clip; });
}

void AudioSource::play() {
    dropClosedDevice();
    if (!device_) {
        device_ = AudioModule::activeDevice();
        if (device_) {
            std::lock_guard<std::mutex> hold(device_->lock());
            slot_ = device_->acquire();
        }
    }
    settle();
    voice_ = Voice{clip_, 0, pitch_, volume_, loop_, clip_ != nullptr && clip_->frames() > 0};
    if (device_ && slot_ >= 0) {
        std::lock_guard<std::mutex> hold(device_->lock());
        device_->voice(slot_) = voice_;
    }
}

void AudioSource::stop() {
    update([](Voice& v) {
        v.playing = false;
        v.position = 0;
    });
}

bool AudioSource::isPlaying() const {
    dropClosedDevice();
    if (device_ && slot_ >= 0) {
        std::lock_guard<std::mutex> hold(device_->lock());
        return device_->voice(slot_).playing;
    }
    settle();
    return voice_.playing;
}

float AudioSource::time() const {
    double frames = 0;
    dropClosedDevice();
    if (device_ && slot_ >= 0) {
        std::lock_guard<std::mutex> hold(device_->lock());
        frames = device_->voice(slot_).position;
    } else {
        settle();
        frames = voice_.position;
    }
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
        if (index < 0) ctx.fail("a source index counts from 0");
    } else {
        failType(d, "an object path or {\"object\", \"index\"}", ctx);
    }
    Ref<AudioSource>* target = &out;
    ctx.later([target, path, index, &ctx] {
        Object& o = resolveReference(path, ctx);
        std::vector<AudioSource*> sources;
        o.getAll(sources);
        if (static_cast<std::size_t>(index) >= sources.size())
            ctx.fail("object '" + path + "' has " + std::to_string(sources.size()) + " sound sources, not " +
                     std::to_string(index + 1));
        *target = sources[static_cast<std::size_t>(index)];
    });
}

}  // namespace ink
