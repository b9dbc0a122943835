// The way from start-up to the menu: the start-up scene forwards to the
// consent scene until the player has answered it once, then to the splash
// (the advertising start-up scene), which leads on to the menu.
#pragma once

#include <string>

#include "engine/scene/Component.h"

// The start-up scene's component (build number 0): acts when first run.
class loading : public ink::Component {
public:
    static constexpr const char* kConsentScene = "GDPR";
    static constexpr const char* kSplashScene = "Splash";
    void onFirstRun() override;
};

// The consent scene's answer, kept in the store as "result_gdpr": 1 for
// accepted, 2 for declined. Either answer goes on to the splash; the
// question is not asked again.
class GdprConsent : public ink::Component {
public:
    static constexpr int kAccepted = 1;
    static constexpr int kDeclined = 2;
    void Accept() { answer(kAccepted); }
    void Decline() { answer(kDeclined); }

private:
    void answer(int result);
};

// The advertising start-up scene: a short card, then the menu; a tap skips it.
class SplashScreen : public ink::Component {
public:
    // Real seconds the card stays.
    float seconds = 1.5f;
    void onFirstRun() override;
    void Skip();

private:
    ink::Routine goOn();
    bool gone_ = false;
};

class PrivacyPolicy : public ink::Component {
public:
    // Configured: the privacy page's address.
    std::string address = "https://inkblade.example/privacy";
    void OpenPrivacyPolicy();
};

// Back to the first scene of the build (the start-up scene).
class GoInMeno : public ink::Component {
public:
    void goMenu();
};
