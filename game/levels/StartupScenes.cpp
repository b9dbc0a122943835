/*
 * Carries the player from launch to the menu as a chain of scenes, each component finishing by
 * asking the engine to load the next. What links one run to another is the stored "result_gdpr",
 * written by the consent answer and read by the start-up component. goMenu() loads scene 0, so it
 * starts the chain again.
 */
#include "game/levels/StartupScenes.h"

#include "engine/log/Log.h"
#include "engine/platform/WebPage.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Registry.h"
#include "engine/store/StoreModule.h"

INK_COMPONENT(loading) {}

INK_COMPONENT(GdprConsent) {
    c.op("Accept", &GdprConsent::Accept);
    c.op("Decline", &GdprConsent::Decline);
}

INK_COMPONENT(SplashScreen) {
    c.field("seconds", &SplashScreen::seconds);
    c.op("Skip", &SplashScreen::Skip);
}

INK_COMPONENT(PrivacyPolicy) {
    c.field("address", &PrivacyPolicy::address);
    c.op("OpenPrivacyPolicy", &PrivacyPolicy::OpenPrivacyPolicy);
}

INK_COMPONENT(GoInMeno) { c.op("goMenu", &GoInMeno::goMenu); }

void loading::onFirstRun() {
    // An absent key reads as 0, meaning not answered yet; declining stores 2, so it skips the
    // question just as accepting does.
    const int consent = ink::settings().getInt("result_gdpr", 0);
    ink::Engine::current().loadScene(consent != 0 ? kSplashScene : kConsentScene);
}

void GdprConsent::answer(int result) {
    ink::SettingsStore& store = ink::settings();
    store.setInt("result_gdpr", result);
    // Asked once: the answer must outlive this run even if it ends now.
    if (!store.flush()) ink::log::error("the consent answer could not be saved yet");
    ink::Engine::current().loadScene(loading::kSplashScene);
}

void SplashScreen::onFirstRun() { startRoutine(goOn()); }

ink::Routine SplashScreen::goOn() {
    co_await ink::WaitReal{seconds};
    Skip();
}

void SplashScreen::Skip() {
    // Both the timer and a tap end here; after an early tap the timer's call finds gone_ set and
    // loads nothing.
    if (gone_) return;
    gone_ = true;
    ink::Engine::current().loadScene("Menu");
}

void PrivacyPolicy::OpenPrivacyPolicy() { ink::openWebPage(address); }

void GoInMeno::goMenu() { ink::Engine::current().loadScene(0); }
