/*
 * Shows the stored volume on first run, then passes the slider's value on each change to
 * SoundManager, which saves and applies it.
 */
#include "game/sound/SoundSlider.h"

#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Slider.h"
#include "game/sound/SoundManager.h"

INK_COMPONENT(SoundSlider) {
    c.field("soundManager", &SoundSlider::soundManager);
    c.field("slider", &SoundSlider::slider);
    c.op("OnValueChanged", &SoundSlider::OnValueChanged);
}

void SoundSlider::onFirstRun() {
    // The search replaces a manager set through the field; when it finds none, OnValueChanged only
    // logs and saves nothing.
    soundManager = ink::scene().findFirst<SoundManager>();
    if (!slider) slider = object().get<ink::Slider>();
    // Showing the stored value is not a change of it: nothing to save again.
    if (slider) slider->setValueWithoutNotify(SoundManager::mainVolume());
}

void SoundSlider::OnValueChanged() {
    if (!soundManager) {
        ink::log::info("Нет - [SoundManager] !!!");
        return;
    }
    if (slider) soundManager->VolumeController(slider->value());
}
